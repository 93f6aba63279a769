// The armoury: a folder's design files as a table that sorts by the run's
// numbers, filters, follows the folder and opens a row in the form.

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "window/armoury_view.h"
#include "window/main_window.h"
#include "window/print_options.h"
#include "window_test_fixture.h"

namespace ferrovane {

namespace {

namespace fs = std::filesystem;

// Read as binary, so the text keeps the file's bytes as they are. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text is a QByteArray, so a test can write bytes that are not UTF-8, such as a lone \xe9. A
// QVERIFY that fails here records the failure but returns from this helper alone; the calling test
// runs on.
void WriteText(const QString& path, const QByteArray& text) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

// The golden designs copied into `folder`, with the text of each one's
// statblock: the oracle of what the table must show.
std::map<QString, QStringList> CopyGoldenDesigns(const QString& folder) {
  // The keys are bare file names such as "laser_pistol.design", the form in which a row of an
  // unnested folder gives its file, so a row finds its statblock by lookup.
  std::map<QString, QStringList> expected;
  for (const auto& entry : fs::directory_iterator(FERROVANE_GOLDEN_DIR)) {
    if (entry.path().extension() != ".design") continue;
    const QString name = QString::fromStdString(entry.path().filename().string());
    QFile::copy(QString::fromStdString(entry.path().string()), folder + '/' + name);
    // The statblock lies beside its design under the same stem, with .expected in place of
    // .design.
    fs::path statblock = entry.path();
    statblock.replace_extension(".expected");
    expected[name] = QString::fromStdString(ReadText(statblock)).split('\n');
  }
  return expected;
}

// The text after "Label: " or "Label " on the statblock line it begins.
QString LineValue(const QStringList& lines, const QString& label) {
  // The first line that begins with the label wins, and the form with the colon is tried first, so
  // "Damage: 3d" gives "3d" and not ": 3d". With no such line the result is empty, which compares
  // equal to an empty cell: a value the statblock leaves out must be blank in the table.
  for (const QString& line : lines) {
    for (const QString& prefix : {label + ": ", label + ' '}) {
      if (line.startsWith(prefix)) return line.mid(prefix.size());
    }
  }
  return {};
}

// ArmouryColumn is a scoped enumeration, which does not convert to int by itself, while Qt's
// indexes and the cells array take plain numbers. Its values serve as the column positions.
int Column(ArmouryColumn column) {
  return static_cast<int>(column);
}

}  // namespace

// The tests share one folder, emptied before each of them, and build their own model, dock or
// window on it. Loading may go on after SetFolder or OpenFolder returns, so a test polls until
// Loading() is false, or until the row it wants is there, before it reads rows. Where a test makes
// the table follow a change on disk, it polls again, with a limit that also bounds how late the
// change may show.
class ArmouryTest : public WindowTestFixture {
  Q_OBJECT

 private slots:
  // QtTest calls this once, ahead of the first init(), so Qt's standard locations are already the
  // test ones when the settings are first cleared.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void init() {
    // Settings outlive a test: the hidden columns one test stores would otherwise shape the table
    // of the next.
    QSettings().clear();
    QVERIFY(folder_.isValid());
    // removeRecursively takes the folder itself away with its contents, so it has to be made
    // again. Its path stays the same for the whole run.
    QDir(folder_.path()).removeRecursively();
    QDir().mkpath(folder_.path());
  }

  void modelKeepsQtsRulesWhileAFolderLoadsAndChanges();
  void cellsAreTheStatblocksTextsAndBadFilesTheirMessage();
  void sortsByTheRunsNumbersAndFiltersByNameOrFile();
  void followsFilesAddedChangedAndRemoved();
  void withoutTheKernelsNoticesTheFolderIsLookedAt();
  void subfoldersOnlyWhenAsked();
  void enterOpensTheRowInTheFormAndMarksIt();
  void hiddenColumnsAreRemembered();
  void theSelectionPrintsAsASheetOfCards();
  void printSelectionTakesTheDialogsPagesAndCopies();
  void theSelectionAsAWeaponTableOfTheColumnsShownInTheirOrder();
  void exportSelectionGoesByTheNameTyped();
  void sortsEveryColumnAsTheCliTableDoes();
  void tickingSubfoldersFitsTheColumnsAgain();

 private:
  // Made once for the whole class, and deleted with it; init() empties it between tests.
  QTemporaryDir folder_;
};

// There are no checks of content here: the tester listens to the model's signals and fails the
// test when a row change breaks Qt's model contract. It is attached before SetFolder so that it
// sees the first load as well.
void ArmouryTest::modelKeepsQtsRulesWhileAFolderLoadsAndChanges() {
  CopyGoldenDesigns(folder_.path());
  ArmouryModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  QSignalSpy loaded(&model, &ArmouryModel::loaded);
  model.SetFolder(folder_.path(), false);
  // wait() returns false when no signal comes while it waits, also when the load ended before it
  // was called; Loading() then decides.
  QVERIFY(loaded.wait(5000) || !model.Loading());
  // One file comes and another goes before a single Refresh, so the tester sees a listing that
  // differs by an insertion and a removal at once.
  WriteText(folder_.path() + "/added.design", "NameEdit=Added\nDamEdit=2\n");
  QFile::remove(folder_.path() + "/laser_pistol.design");
  model.Refresh();
  QTRY_VERIFY_WITH_TIMEOUT(!model.Loading(), 5000);
}

void ArmouryTest::cellsAreTheStatblocksTextsAndBadFilesTheirMessage() {
  const auto expected = CopyGoldenDesigns(folder_.path());
  WriteText(folder_.path() + "/unknown.design", "NameEdit=X\nBogusControl=1\n");
  // In UTF-8 the byte \xe9 opens a sequence of three, which the line's end cuts short, so the file
  // cannot be decoded.
  WriteText(folder_.path() + "/latin1.design", "NameEdit=Caf\xe9\n");
  ArmouryModel model;
  model.SetFolder(folder_.path(), false);
  QTRY_VERIFY_WITH_TIMEOUT(!model.Loading(), 5000);
  // The two bad files count: each is a row with a message, not a file passed over.
  QCOMPARE(model.rowCount(), static_cast<int>(expected.size()) + 2);
  for (int row = 0; row < model.rowCount(); ++row) {
    const ArmouryRow& shown = model.Row(row);
    const auto want = expected.find(QString::fromStdString(shown.file));
    // The bad files were written after the golden ones were gathered, so they are missing from the
    // map, and that is how their rows are told apart. They must show a message that names a line,
    // and no damage.
    if (want == expected.end()) {
      QVERIFY2(shown.cells[Column(ArmouryColumn::Error)].contains("line"), shown.file.c_str());
      QVERIFY(shown.cells[Column(ArmouryColumn::Damage)].isEmpty());
      continue;
    }
    const QStringList& lines = want->second;
    // This relies on the order of the enumeration: the columns from Damage to LC must have as
    // title the very label the statblock uses. A column placed between them under another title
    // would be looked up in vain and expected to be blank.
    for (int column = Column(ArmouryColumn::Damage); column <= Column(ArmouryColumn::LC);
         ++column) {
      QCOMPARE(shown.cells[static_cast<std::size_t>(column)],
               LineValue(lines, ArmouryModel::ColumnTitle(column)));
    }
    // Name and TL have no labelled line of their own; they are read from the statblock's first
    // line, in which "Alpha" and "10" stand as "Alpha (TL10)".
    QVERIFY(lines.front().startsWith(shown.cells[Column(ArmouryColumn::Name)] + " (TL" +
                                     shown.cells[Column(ArmouryColumn::TL)] + ")"));
  }
}

void ArmouryTest::sortsByTheRunsNumbersAndFiltersByNameOrFile() {
  // Weights and costs whose text order is not their number order: 102.4 lb
  // before 27.8 lb, $14075 before $2890.
  const QByteArray rifle =
      "NameEdit=Rifle\nConfigurationBox=4\nBeamTypeBox=0\nFocalArrayBox=3\nGeneratorBox=3\n"
      "CellTypeBox=2\nDamEdit=";
  // The common text ends in "DamEdit=", so appending the damage and a line end completes the file.
  // As text "14" sorts before "2", which would show in the checks below.
  for (const char* damage : {"2", "5", "9", "14"}) {
    WriteText(folder_.path() + QStringLiteral("/d%1.design").arg(damage), rifle + damage + "\n");
  }
  // "q" is no number, so this run stops. Its row stays in the table but has no number to sort by.
  WriteText(folder_.path() + "/stopped.design", rifle + "q\n");
  ArmouryDock dock;
  dock.OpenFolder(folder_.path());
  QTRY_VERIFY_WITH_TIMEOUT(!dock.Model().Loading(), 5000);
  QTableView* view = dock.View();
  for (const ArmouryColumn column :
       {ArmouryColumn::Weight, ArmouryColumn::Cost, ArmouryColumn::Damage}) {
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      view->sortByColumn(Column(column), order);
      std::vector<double> numbers;
      for (int row = 0; row < view->model()->rowCount(); ++row) {
        // The sort role gives the number behind the cell, not its text; an invalid QVariant means
        // that the row has no value in this column.
        const QVariant number =
            view->model()->index(row, Column(column)).data(ArmouryModel::kSortRole);
        if (!number.isValid()) {
          // The row without a value must be last in both directions, so a descending sort may not
          // be the ascending one simply turned round.
          QVERIFY2(row == view->model()->rowCount() - 1,  // the stopped run, last
                   qPrintable(ArmouryModel::ColumnTitle(Column(column)) +
                              (order == Qt::AscendingOrder ? " ascending" : " descending")));
          continue;
        }
        numbers.push_back(number.toDouble());
      }
      QCOMPARE(numbers.size(), std::size_t{4});
      // Turned round, a descending column passes the same ascending check. is_sorted accepts equal
      // neighbours, so the comparison of first and last is there to refuse a column whose numbers
      // are all alike.
      if (order == Qt::DescendingOrder) std::ranges::reverse(numbers);
      QVERIFY(std::ranges::is_sorted(numbers));
      QVERIFY(numbers.front() < numbers.back());
    }
  }
  auto* filter = dock.findChild<QLineEdit*>("ArmouryFilter");
  // The capital shows that case does not matter. Of d2, d5, d9, d14 and stopped, "d1" is found in
  // d14 alone, and not in the name Rifle.
  QTest::keyClicks(filter, "D1");
  QCOMPARE(view->model()->rowCount(), 1);
  QCOMPARE(view->model()->index(0, Column(ArmouryColumn::File)).data().toString(),
           QString("d14.design"));
  filter->clear();
  // No file name contains "rifle", so the five rows are found by the design's name, the stopped
  // run's among them.
  QTest::keyClicks(filter, "rifle");
  QCOMPARE(view->model()->rowCount(), 5);
}

void ArmouryTest::followsFilesAddedChangedAndRemoved() {
  WriteText(folder_.path() + "/a.design", "NameEdit=Alpha\nDamEdit=3\n");
  ArmouryModel model;
  model.SetFolder(folder_.path(), false);
  QTRY_VERIFY_WITH_TIMEOUT(!model.Loading() && model.rowCount() == 1, 5000);
  // Reads the cell anew at each call, so the QTRY macros see the present state each time they try
  // again. The row numbers below rest on the rows lying in the order of the file names: a.design
  // is row 0, b.design row 1.
  const auto name = [&model](int row) { return model.Row(row).cells[Column(ArmouryColumn::Name)]; };
  // Another program writes, rewrites and removes files: each shows within
  // a second.
  WriteText(folder_.path() + "/b.design", "NameEdit=Beta\nDamEdit=4\n");
  QTRY_VERIFY_WITH_TIMEOUT(model.rowCount() == 2 && name(1) == "Beta", 1000);
  WriteText(folder_.path() + "/a.design", "NameEdit=Alpha Two\nDamEdit=3\n");
  QTRY_COMPARE_WITH_TIMEOUT(name(0), QString("Alpha Two"), 1000);
  // The renamed file must take the old one's place: still two rows, the second now c.design. Its
  // content is unchanged, so once a.design is gone, row 0 reads Beta.
  QVERIFY(QFile::rename(folder_.path() + "/b.design", folder_.path() + "/c.design"));
  QTRY_VERIFY_WITH_TIMEOUT(model.rowCount() == 2 && model.Row(1).file == "c.design", 1000);
  QFile::remove(folder_.path() + "/a.design");
  QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 1, 1000);
  QCOMPARE(name(0), QString("Beta"));
  // Moved in from elsewhere, and out again.
  QTemporaryDir elsewhere;
  WriteText(elsewhere.filePath("d.design"), "NameEdit=Delta\nDamEdit=5\n");
  // The file arrives complete by a move instead of being written in place, which is another kind
  // of event for whoever watches the folder. Moving c.design out below is the counterpart to
  // deleting it.
  QVERIFY(QFile::rename(elsewhere.filePath("d.design"), folder_.path() + "/d.design"));
  QTRY_VERIFY_WITH_TIMEOUT(model.rowCount() == 2 && name(1) == "Delta", 1000);
  QVERIFY(QFile::rename(folder_.path() + "/c.design", elsewhere.filePath("c.design")));
  QTRY_VERIFY_WITH_TIMEOUT(model.rowCount() == 1 && name(0) == "Delta", 1000);
  // A name that is no UTF-8, by its own bytes.
  const std::string odd = QFile::encodeName(folder_.path()).toStdString() + "/\xff.design";
  // The byte \xff occurs nowhere in UTF-8, so a QString could not carry this name; the file is
  // written through the standard library and the row compared by its path's bytes. The stream is a
  // temporary, closed at the end of the statement, so the whole text is on disk before the wait
  // begins.
  std::ofstream(odd) << "NameEdit=Odd\nDamEdit=2\n";
  QTRY_VERIFY_WITH_TIMEOUT(model.rowCount() == 2 && model.Row(1).path == odd && name(1) == "Odd",
                           1000);
  std::ofstream(odd) << "NameEdit=Odd Two\nDamEdit=2\n";
  QTRY_COMPARE_WITH_TIMEOUT(name(1), QString("Odd Two"), 1000);
  fs::remove(odd);  // which QDir cannot name
  QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 1, 1000);
}

void ArmouryTest::withoutTheKernelsNoticesTheFolderIsLookedAt() {
  WriteText(folder_.path() + "/a.design", "NameEdit=Alpha\nDamEdit=3\n");
  // The function passed in takes the place of the call that opens the kernel's notices. It fails
  // as a system call does, with -1 and errno set to EMFILE, the error for a process that has too
  // many files open.
  ArmouryModel model(nullptr, [] {
    errno = EMFILE;
    return -1;
  });
  // The spy is there before SetFolder, so a message sent during that call is counted too.
  QSignalSpy said(&model, &ArmouryModel::statusMessage);
  model.SetFolder(folder_.path(), false);
  QTRY_VERIFY_WITH_TIMEOUT(!model.Loading() && model.rowCount() == 1, 5000);
  // Said once, however often the folder is listed.
  QCOMPARE(said.count(), 1);
  QVERIFY2(said.front().front().toString().contains("every 5 seconds"),
           qPrintable(said.front().front().toString()));
  WriteText(folder_.path() + "/b.design", "NameEdit=Beta\nDamEdit=4\n");
  WriteText(folder_.path() + "/a.design", "NameEdit=Alpha Two\nDamEdit=30\n");
  // The folder is looked at every 5 seconds, so 15 seconds leave room for about three looks. A row
  // can be listed before its file has been read, which is why loaded is asked for as well.
  QTRY_VERIFY_WITH_TIMEOUT(model.rowCount() == 2 && model.Row(1).loaded, 15000);
  QTRY_COMPARE_WITH_TIMEOUT(model.Row(0).cells[Column(ArmouryColumn::Name)], QString("Alpha Two"),
                            15000);
  // One more listing, asked for by hand, must not repeat the message.
  model.Refresh();
  QTRY_VERIFY_WITH_TIMEOUT(!model.Loading(), 5000);
  QCOMPARE(said.count(), 1);
}

void ArmouryTest::subfoldersOnlyWhenAsked() {
  QDir(folder_.path()).mkpath("inner");
  WriteText(folder_.path() + "/top.design", "NameEdit=Top\n");
  WriteText(folder_.path() + "/inner/deep.design", "NameEdit=Deep\n");
  // Hidden files and folders are left out, as the CLI's table leaves them.
  WriteText(folder_.path() + "/.hidden.design", "NameEdit=Hidden\n");
  QDir(folder_.path()).mkpath(".cache");
  WriteText(folder_.path() + "/.cache/cached.design", "NameEdit=Cached\n");
  ArmouryModel model;
  model.SetFolder(folder_.path(), false);
  QTRY_VERIFY_WITH_TIMEOUT(!model.Loading(), 5000);
  QCOMPARE(model.rowCount(), 1);
  // The same folder again, now with its subfolders: the count rises from 1 to 2 for
  // inner/deep.design, while the file in .cache stays out.
  model.SetFolder(folder_.path(), true);
  QTRY_VERIFY_WITH_TIMEOUT(!model.Loading(), 5000);
  QCOMPARE(model.rowCount(), 2);
  // Within a subfolder, a row's file is its path relative to the folder opened, and it is sorted
  // by that path, so "inner/deep.design" comes before "top.design".
  QCOMPARE(model.Row(0).file, std::string("inner/deep.design"));
  // Changes inside a subfolder must be followed too, not just those in the folder itself.
  WriteText(folder_.path() + "/inner/later.design", "NameEdit=Later\n");
  QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 3, 1000);
  // A design file that is no design is a row with its message; a file of
  // another name (an export beside the designs) is no row at all.
  WriteText(folder_.path() + "/Armoury.csv", "Name,File\n");
  WriteText(folder_.path() + "/notes.design", "not a design\n");
  // Three rows become four, for notes.design and not for the CSV file. In order they are
  // inner/deep, inner/later, notes and top, which puts the notes at row 2.
  QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 4, 1000);
  QCOMPARE(model.Row(2).file, std::string("notes.design"));
  // Polled for, since the row may be listed before its file is read and the message known.
  QTRY_COMPARE_WITH_TIMEOUT(model.Row(2).cells[Column(ArmouryColumn::Error)],
                            QString("design file line 1: expected Name=value"), 1000);
}

void ArmouryTest::enterOpensTheRowInTheFormAndMarksIt() {
  WriteText(folder_.path() + "/first.design", "NameEdit=First\nDamEdit=3\n");
  WriteText(folder_.path() + "/second.design", "NameEdit=Second\nDamEdit=4\n");
  MainWindow window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.OpenFolder(folder_.path());
  ArmouryDock* dock = window.Armoury();
  QTRY_VERIFY_WITH_TIMEOUT(!dock->Model().Loading() && dock->Model().rowCount() == 2, 5000);
  QTableView* view = dock->View();
  view->setFocus();
  // The second row is made current without a click, so the Return key is what opens it.
  view->setCurrentIndex(view->model()->index(1, 0));
  QTest::keyClick(view, Qt::Key_Return);
  const QString second = QDir(folder_.path()).absoluteFilePath("second.design");
  QCOMPARE(window.FilePath(), second);
  QVERIFY(window.windowTitle().startsWith("second.design"));
  QCOMPARE(QString::fromStdString(window.Form().Model().Inputs().NameEdit), QString("Second"));
  // The design open in the form is marked by a bold font. Row 0 is checked further down, to show
  // that the mark is on the open row and not on the selected one.
  QVERIFY(view->model()->index(1, 0).data(Qt::FontRole).value<QFont>().bold());
  // Ctrl+C on the table copies its selection, the window's own Copy, for
  // edits, standing aside.
  view->setFocus();
  view->selectRow(0);
  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
  // As cells for a spreadsheet, and as a Markdown table for an editor.
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  QVERIFY(copied->text().startsWith("Name\tFile\tTL\tDamage\t"));
  QVERIFY(copied->text().contains("\nFirst\tfirst.design\t"));
  QVERIFY(QString::fromUtf8(copied->data("text/markdown")).contains("| First | first.design |"));
  QVERIFY(!view->model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
  // Saved from the form, the row follows.
  window.Form().Model().SetText(ControlId::NameEdit, "Second Mark II");
  QVERIFY(window.Save());
  QTRY_COMPARE_WITH_TIMEOUT(view->model()->index(1, Column(ArmouryColumn::Name)).data().toString(),
                            QString("Second Mark II"), 1000);
}

void ArmouryTest::hiddenColumnsAreRemembered() {
  // Stored before the dock is built, because the columns are expected to be hidden as soon as it
  // has been constructed. Cost, which is not in the list, must stay visible.
  QSettings().setValue("armoury/hiddenColumns", QStringList{"Rcl", "Malf"});
  ArmouryDock dock;
  QHeaderView* header = dock.View()->horizontalHeader();
  QVERIFY(header->isSectionHidden(Column(ArmouryColumn::Rcl)));
  QVERIFY(header->isSectionHidden(Column(ArmouryColumn::Malf)));
  QVERIFY(!header->isSectionHidden(Column(ArmouryColumn::Cost)));
  WriteText(folder_.path() + "/a.design", "NameEdit=Alpha\nBeamTypeBox=0\nDamEdit=3\n");
  dock.OpenFolder(folder_.path());
  QTRY_VERIFY_WITH_TIMEOUT(!dock.Model().Loading(), 5000);
  // What is hidden on screen must be left out of the copied text as well, both its heading and its
  // cells.
  dock.View()->selectAll();
  const QString markdown = dock.SelectionMarkdown();
  QVERIFY(markdown.startsWith("| Name | File | TL | Damage |"));
  QVERIFY(!markdown.contains("Rcl"));
  QVERIFY(markdown.contains("| Alpha | a.design | 10 | 3d (2) burn |"));
}

void ArmouryTest::theSelectionPrintsAsASheetOfCards() {
  WriteText(folder_.path() + "/a.design", "NameEdit=Alpha\nBeamTypeBox=0\nDamEdit=3\n");
  WriteText(folder_.path() + "/b.design", "NameEdit=Beta\nBeamTypeBox=0\nDamEdit=q\n");
  WriteText(folder_.path() + "/c.design", "NameEdit=Gamma\nBeamTypeBox=0\nDamEdit=5\n");
  ArmouryDock dock;
  const QString pdf = folder_.path() + "/sheet.pdf";
  // Takes the place of the file dialog: it is handed the filters on offer and answers with the
  // chosen path, here the PDF if one is offered and otherwise an empty name.
  dock.SetExportChooser([&pdf](const QString& filters, QString&) {
    return filters.contains("*.pdf") ? pdf : QString();
  });
  const QString printed = folder_.path() + "/printed.pdf";
  // Takes the place of the print dialog. It sends the output to a PDF file, so no printer is
  // needed, and returns true as if the user had accepted.
  dock.SetPrintDialog([&printed](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    return true;
  });
  QStringList said;
  connect(&dock, &ArmouryDock::statusMessage, &dock,
          [&said](const QString& text) { said.append(text); });
  dock.OpenFolder(folder_.path());
  QTRY_VERIFY_WITH_TIMEOUT(!dock.Model().Loading() && dock.Model().rowCount() == 3, 5000);
  dock.View()->selectRow(0);
  // selectRow replaces the selection, so the second row is added through the selection model; the
  // Rows flag extends the one index to its whole row.
  dock.View()->selectionModel()->select(dock.View()->model()->index(1, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
  dock.SaveSelectionPdf();
  dock.PrintSelection();
  // The saved and the printed sheet go through the same checks, since they must hold the same
  // cards.
  for (const QString& file : {pdf, printed}) {
    QFile written(file);
    QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(file));
    QVERIFY(written.read(5) == "%PDF-");
    QProcess text;
    text.start("pdftotext", {file, "-"});
    // waitForFinished is also false when the program could not be started, so a machine without
    // pdftotext skips the rest of the test instead of failing it.
    if (!text.waitForFinished(10000)) QSKIP("no pdftotext here");
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    // The two selected, the stopped one with its message; not the third.
    QVERIFY2(words.contains("Alpha (TL10)"), qPrintable(words));
    QVERIFY(words.contains("'q' is not a valid floating point value"));
    QVERIFY(words.contains("The design could not read Damage (DamEdit)."));
    QVERIFY(!words.contains("Gamma"));
  }
  QCOMPARE(said, QStringList({"Saved 2 cards as sheet.pdf", "Printed 2 cards on printed.pdf"}));
}

// The footers of a PDF's pages in order: "2 2 3 3" of "Page 2 of 9 Page 2
// of 9 ...".
QString PrintedFooters(const QString& pdf) {
  QProcess text;
  text.start("pdftotext", {pdf, "-"});
  // Returned as text that no case expects, so the caller's comparison fails and shows the reason.
  if (!text.waitForFinished(10000)) return "pdftotext failed";
  QStringList pages;
  // Only the page's own number is captured; the total is matched but not kept, so the result does
  // not depend on how many pages the golden designs fill.
  const QRegularExpression footer("Page ([0-9]+) of [0-9]+");
  for (const QRegularExpressionMatch& match :
       footer.globalMatch(QString::fromUtf8(text.readAllStandardOutput()))) {
    pages.append(match.captured(1));
  }
  return pages.join(' ');
}

void ArmouryTest::printSelectionTakesTheDialogsPagesAndCopies() {
  CopyGoldenDesigns(folder_.path());
  ArmouryDock dock;
  QStringList said;
  connect(&dock, &ArmouryDock::statusMessage, &dock,
          [&said](const QString& text) { said.append(text); });
  dock.OpenFolder(folder_.path());
  QTRY_VERIFY_WITH_TIMEOUT(!dock.Model().Loading() && dock.Model().rowCount() > 0, 5000);
  dock.View()->selectAll();
  const int cards = dock.Model().rowCount();
  // One set of answers to the print dialog, with the page numbers expected in the printed file, in
  // the order they come out.
  struct Case {
    const char* name;
    int copies;
    bool collate;
    QPrinter::PageOrder order;
    const char* footers;
  };
  // Printed to a file, the application makes the copies.
  for (const Case& c : {Case{"pages 2-3", 1, true, QPrinter::FirstPageFirst, "2 3"},
                        Case{"collated", 2, true, QPrinter::FirstPageFirst, "2 3 2 3"},
                        Case{"not collated", 2, false, QPrinter::FirstPageFirst, "2 2 3 3"},
                        Case{"last first", 1, true, QPrinter::LastPageFirst, "3 2"}}) {
    const QString printed = folder_.path() + "/printed.pdf";
    // Sets on the printer what a user would pick in the dialog. Pages 2 to 3 need a sheet of at
    // least three pages, which is why the test prints all the golden designs.
    dock.SetPrintDialog([&printed, &c](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(printed);
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(2, 3);
      printer.setCopyCount(c.copies);
      printer.setCollateCopies(c.collate);
      printer.setPageOrder(c.order);
      return true;
    });
    said.clear();
    dock.PrintSelection();
    QCOMPARE(PrintedFooters(printed), QString(c.footers));
    QCOMPARE(said.size(), 1);
    // The message counts the pages chosen, not the sheets printed: with two copies four pages come
    // out, yet it still says 2.
    QVERIFY2(said.front().startsWith(QStringLiteral("Printed %1 cards (2 of its ").arg(cards)),
             qPrintable(said.front()));
    QVERIFY(said.front().endsWith(" pages) on printed.pdf"));
  }
}

// Chosen in the print options, the selection is a weapon table: the
// columns shown, the rows in the table's order, the notes as footnotes,
// pages lying across; the preview shows it with the options under it.
void ArmouryTest::theSelectionAsAWeaponTableOfTheColumnsShownInTheirOrder() {
  WriteText(folder_.path() + "/a.design", "NameEdit=Alpha\nBeamTypeBox=0\nDamEdit=3\n");
  // A design with an empty name, to show what stands in the Name column in its place: the file's
  // name without its suffix, "b".
  WriteText(folder_.path() + "/b.design", "NameEdit=\nBeamTypeBox=0\nDamEdit=4\n");
  WriteText(folder_.path() + "/c.design", "NameEdit=Gamma\nBeamTypeBox=0\nDamEdit=5\n");
  PrintChoices choices;
  choices.table = true;
  // The choice of a table is stored before the dock is built, and no dialog sets it later, so the
  // saved PDF must take it from the stored choices.
  SavePrintChoices(choices);
  ArmouryDock dock;
  const QString pdf = folder_.path() + "/table.pdf";
  dock.SetExportChooser([&pdf](const QString&, QString&) { return pdf; });
  dock.OpenFolder(folder_.path());
  QTRY_VERIFY_WITH_TIMEOUT(!dock.Model().Loading() && dock.Model().rowCount() == 3, 5000);
  dock.View()->horizontalHeader()->setSectionHidden(static_cast<int>(ArmouryColumn::File), true);
  // Neither the files' order nor that of the names: by damage from the highest down the rows are
  // c, b, a, and the PDF has to follow.
  dock.View()->sortByColumn(static_cast<int>(ArmouryColumn::Damage), Qt::DescendingOrder);
  dock.View()->selectAll();
  dock.SaveSelectionPdf();
  QProcess text;
  // With -layout, pdftotext keeps the cells of a row on one line, which the patterns below need.
  // "Name" followed directly by "TL" shows that the hidden File column is gone.
  text.start("pdftotext", {"-layout", pdf, "-"});
  QVERIFY(text.waitForFinished(10000));
  const QString words = QString::fromUtf8(text.readAllStandardOutput());
  QVERIFY2(words.contains(QRegularExpression("Name +TL +Damage")), qPrintable(words));
  QVERIFY(!words.contains(QRegularExpression("Name +File")));
  // Gamma's 5d first, the nameless file by its name, Alpha's 3d last.
  const qsizetype gamma = words.indexOf("Gamma");
  const qsizetype nameless = words.indexOf(QRegularExpression("\\bb +10 +4d"));
  const qsizetype alpha = words.indexOf("Alpha");
  QVERIFY2(gamma >= 0 && gamma < nameless && nameless < alpha, qPrintable(words));
  QVERIFY(words.contains(QRegularExpression("\n *1\\. Internal")));
  QProcess info;
  info.start("pdfinfo", {pdf});
  QVERIFY(info.waitForFinished(10000));
  // A4 is about 595 by 842 points, so the width of 842 given first means that the page lies
  // across. Both the rounded and the exact figures are accepted.
  QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
              .contains(QRegularExpression("Page size: +(842|841.89) x (595|595.276)")));
  int pages = 0;
  bool panel = false;
  dock.SetPreview([&pages, &panel](QPrintPreviewDialog& preview) {
    // open() returns at once, where exec() would block until the dialog was closed. The preview
    // draws its pages later, so their count is polled for. If that fails, the macro leaves just
    // this function, pages stays 0 and the comparison after the trigger fails too.
    preview.open();
    panel = preview.findChild<PrintOptionsPanel*>() != nullptr;
    auto* widget = preview.findChild<QPrintPreviewWidget*>();
    QTRY_VERIFY(widget != nullptr && widget->pageCount() > 0);
    pages = widget->pageCount();
    preview.close();
  });
  dock.findChild<QAction*>("ArmouryPreviewAction")->trigger();
  QCOMPARE(pages, 1);
  QVERIFY(panel);
}

// A known suffix typed decides the format, whatever the filter; any other
// name takes the filter's, and its suffix.
void ArmouryTest::exportSelectionGoesByTheNameTyped() {
  WriteText(folder_.path() + "/a.design", "NameEdit=Alpha\nBeamTypeBox=0\nDamEdit=3\n");
  ArmouryDock dock;
  QStringList said;
  connect(&dock, &ArmouryDock::statusMessage, &dock,
          [&said](const QString& text) { said.append(text); });
  dock.OpenFolder(folder_.path());
  QTRY_VERIFY_WITH_TIMEOUT(!dock.Model().Loading() && dock.Model().rowCount() == 1, 5000);
  dock.View()->selectAll();
  struct Case {
    const char* typed;
    const char* filter;
    const char* written;
    const char* begins;
  };
  // "sel.MD" shows that a suffix is known in either case and kept as typed. In "v1.2" the ".2" is
  // no known suffix, so it counts as part of the name and ".csv" is added, not put in its place.
  for (const Case& c : {Case{"sel.json", "CSV (*.csv)", "sel.json", "["},
                        Case{"sel.MD", "JSON (*.json)", "sel.MD", "| Name |"},
                        Case{"sel", "JSON (*.json)", "sel.json", "["},
                        Case{"v1.2", "CSV (*.csv)", "v1.2.csv", "Name,File,"}}) {
    // The filter is passed by reference, as a file dialog reports the one picked; the typed name
    // comes back as the result.
    dock.SetExportChooser([&](const QString&, QString& filter) {
      filter = c.filter;
      return folder_.path() + '/' + c.typed;
    });
    said.clear();
    dock.ExportSelection();
    const QByteArray written = ReadAll(folder_.path() + '/' + c.written);
    QVERIFY2(written.startsWith(c.begins), c.typed);
    QCOMPARE(said, QStringList{QStringLiteral("Exported 1 row to %1").arg(c.written)});
  }
}

namespace {

// The files of `ferrovane-cli table --sort COLUMN folder`, in its order,
// below the folder.
QStringList CliOrder(const QString& folder, const QString& column) {
  QProcess cli;
  // Just the File column is asked for, so a line of the CSV is one path and its order is the CLI's
  // order.
  cli.start(FERROVANE_CLI,
            {"table", "--sort", column, "--columns", "File", "--format", "csv", folder});
  if (!cli.waitForFinished(30000)) return {"the CLI did not finish"};
  QStringList files = QString::fromUtf8(cli.readAllStandardOutput()).split("\r\n");
  // The split gives at least one part even for empty output, so there is a first one to remove.
  // The line end after the last row leaves an empty part, removed next.
  files.removeFirst();  // the header
  files.removeAll(QString());
  // The CLI writes the path with the folder it was given in front; the extra 1 is the slash after
  // it.
  for (QString& file : files) file.remove(0, folder.size() + 1);
  return files;
}

}  // namespace

// The golden designs, files that are no design, a stopped run, a jet and
// names of either case: the window's table, sorted by each column, lists
// its files in the order `ferrovane-cli table --sort` writes them, and rows
// without a value last whichever way it is sorted.
void ArmouryTest::sortsEveryColumnAsTheCliTableDoes() {
  CopyGoldenDesigns(folder_.path());
  WriteText(folder_.path() + "/unknown.design", "NameEdit=X\nBogusControl=1\n");
  WriteText(folder_.path() + "/latin1.design", "NameEdit=Caf\xe9\n");
  WriteText(folder_.path() + "/stopped.design", "NameEdit=stopped\nBeamTypeBox=0\nDamEdit=q\n");
  WriteText(folder_.path() + "/jet.design",
            "NameEdit=jet\nBeamTypeBox=7\nGeneratorBox=0\nDamEdit=3\n");
  WriteText(folder_.path() + "/Zap.design", "NameEdit=ZAP\nDamEdit=2\n");
  // A link to a file that does not exist: it is listed in the folder but cannot be read, and both
  // tables must place it alike.
  QVERIFY(QFile::link("nowhere", folder_.path() + "/dangling.design"));
  ArmouryDock dock;
  dock.OpenFolder(folder_.path());
  // Asking for more than 30 rows keeps the test from passing on a folder that was hardly filled.
  QTRY_VERIFY_WITH_TIMEOUT(!dock.Model().Loading() && dock.Model().rowCount() > 30, 5000);
  QTableView* view = dock.View();
  const QAbstractItemModel& shown = *view->model();
  const auto file = [&shown](int row) {
    return shown.index(row, Column(ArmouryColumn::File)).data().toString();
  };
  for (int column = 0; column < kArmouryColumnCount; ++column) {
    const QString title = ArmouryModel::ColumnTitle(column);
    view->sortByColumn(column, Qt::AscendingOrder);
    QStringList order;
    for (int row = 0; row < shown.rowCount(); ++row) order.append(file(row));
    // The ascending order is compared as a whole, so rows with equal values must also stand in the
    // same order in both tables.
    QCOMPARE(order, CliOrder(folder_.path(), title));
    // Descending, the rows without a value stay last.
    view->sortByColumn(column, Qt::DescendingOrder);
    bool valueless = false;
    for (int row = 0; row < shown.rowCount(); ++row) {
      // Rows of the view are in sorted order, rows of the dock's model are not, so each index is
      // mapped back through the proxy before its sort key is read.
      const auto& proxy = static_cast<const QSortFilterProxyModel&>(shown);
      const int source = proxy.mapToSource(shown.index(row, 0)).row();
      const bool none = dock.Model().Row(source).keys[static_cast<std::size_t>(column)].group ==
                        batch::SortKey::Group::None;
      // Once a row without a value has been passed, no row with one may follow; valueless
      // remembers that across the loop.
      QVERIFY2(none || !valueless,
               qPrintable(title + " descending: a value after none: " + file(row)));
      valueless = valueless || none;
    }
  }
}

// The subfolders' longer names fit their column as the folder's did.
void ArmouryTest::tickingSubfoldersFitsTheColumnsAgain() {
  QDir(folder_.path()).mkpath("a-subfolder-of-a-long-name");
  WriteText(folder_.path() + "/top.design", "NameEdit=Top\n");
  WriteText(folder_.path() + "/a-subfolder-of-a-long-name/and-a-design-of-a-long-name.design",
            "NameEdit=Deep\n");
  ArmouryDock dock;
  dock.resize(1200, 400);
  // Shown at a fixed size, so the view is laid out as for a user and its column widths can be
  // measured.
  dock.show();
  dock.OpenFolder(folder_.path());
  QTRY_VERIFY_WITH_TIMEOUT(!dock.Model().Loading() && dock.Model().rowCount() == 1, 5000);
  QTableView* view = dock.View();
  const int file = Column(ArmouryColumn::File);
  // The width the column's cells ask for (the view's own measure).
  const auto wanted = [view, file] {
    // QTableView makes sizeHintForColumn protected, while in QAbstractItemView it is public.
    // Called through the base pointer it still runs the table's own version, as it is virtual.
    const QAbstractItemView* base = view;
    return base->sizeHintForColumn(file);
  };
  QTRY_VERIFY(view->columnWidth(file) >= wanted());
  // Ticking the box brings in the file with the long path, so the width wanted grows and the
  // column has to be fitted a second time.
  dock.findChild<QCheckBox*>("ArmouryRecursive")->click();
  QTRY_VERIFY_WITH_TIMEOUT(!dock.Model().Loading() && dock.Model().rowCount() == 2, 5000);
  QTRY_VERIFY2(view->columnWidth(file) >= wanted(),
               qPrintable(QStringLiteral("%1 < %2").arg(view->columnWidth(file)).arg(wanted())));
}

}  // namespace ferrovane

// Provides a main() that creates a QApplication, which the widgets need, and runs the private
// slots above.
QTEST_MAIN(ferrovane::ArmouryTest)
#include "armoury_test.moc"
