// Move to Trash the way the desktop's own trash works, on a
// fresh account (no ~/.local/share yet): the file goes to the home trash,
// made with private folders, with a record of where it stood; a name the
// trash holds already takes a number; a file that no trash can take stays
// where it is, and nothing lands anywhere else (the current folder least of
// all).

#include "window/trash.h"

#include <sys/stat.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace ferrovane {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, closed at the end of the statement, so the content is in the file
// when Write returns.
void Write(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// A file that cannot be opened reads as empty, so a comparison with expected content fails for a
// missing file too.
std::string Read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Permission bits with set-id and sticky bits, or 0 where stat fails, so a missing folder does not
// pass for one of mode 0700.
mode_t ModeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

dev_t DeviceOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_dev : 0;
}

// "[Trash Info]", the path recorded, and the deletion date, in local time
// to the second.
void CheckRecord(const std::string& record, const std::string& path) {
  const QString text = QString::fromStdString(Read(record));
  // Anchored at both ends, so the record may hold these three lines and nothing more. The dot does
  // not match a line break, which keeps the captured path to one line.
  static const QRegularExpression kRecord(
      "\\A\\[Trash "
      "Info\\]\\nPath=(.*)\\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\n\\z");
  const QRegularExpressionMatch match = kRecord.match(text);
  QVERIFY2(match.hasMatch(), qPrintable(text));
  QCOMPARE(match.captured(1).toStdString(), path);
}

}  // namespace

// MoveToTrash takes its folders from the environment, so each test points HOME at an empty
// temporary folder and works from another one. A result that tests false is success; otherwise it
// holds the message.
class TrashTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void aFileGoesToTheHomeTrashMadeWhereMissing_data();
  void aFileGoesToTheHomeTrashMadeWhereMissing();
  void theDataHomeOfTheEnvironmentHoldsTheTrash();
  void aNameTheTrashHoldsTakesANumber();
  void aFileNoTrashTakesStaysWhereItIs();
  void aFileOnAnotherDiskGoesToThatDisksTrash();

 private:
  std::string Home() const { return home_->path().toStdString(); }
  std::string Folder() const { return folder_->path().toStdString(); }
  // Nothing was left in the current folder, where Qt's own Move to Trash
  // puts files/ and info/ when it finds no trash.
  void CheckNothingInTheCurrentFolder() const {
    QVERIFY2(QDir(current_->path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             qPrintable(QDir(current_->path())
                            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                            .join(' ')));
  }

  // Stands in for the account's home; the home trash is looked for below it.
  std::unique_ptr<QTemporaryDir> home_;
  // Where the files to be trashed are written, apart from the home.
  std::unique_ptr<QTemporaryDir> folder_;
  // The current folder during a test, expected to stay empty.
  std::unique_ptr<QTemporaryDir> current_;
  // The folder to return to in cleanup().
  QString startFolder_;
};

void TrashTest::init() {
  home_ = std::make_unique<QTemporaryDir>();
  folder_ = std::make_unique<QTemporaryDir>();
  current_ = std::make_unique<QTemporaryDir>();
  qputenv("HOME", home_->path().toUtf8());
  // With the variable set, the trash would lie there and not below HOME. One test sets it, so it
  // is cleared before each.
  qunsetenv("XDG_DATA_HOME");
  startFolder_ = QDir::currentPath();
  QDir::setCurrent(current_->path());
}

void TrashTest::cleanup() {
  // Back to the first folder before the temporary ones are removed, so the process is not left
  // standing in a deleted folder.
  QDir::setCurrent(startFolder_);
  current_.reset();
  folder_.reset();
  home_.reset();
}

// The record holds the name's bytes percent-encoded: a blank is %20, "&" is %26, "%" itself %25
// and "+" %2B. The last two rows belong together: a QString turns the byte \xff into the character
// U+FFFD, whose UTF-8 bytes are those of the last row, so a move that went through a QString would
// confuse the two names.
void TrashTest::aFileGoesToTheHomeTrashMadeWhereMissing_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<QByteArray>("recorded");
  QTest::newRow("plain") << QByteArray("w148.design") << QByteArray("w148.design");
  QTest::newRow("blanks, per cent, ampersand, plus")
      << QByteArray("Zap & 100% + 1.design") << QByteArray("Zap%20%26%20100%25%20%2B%201.design");
  QTest::newRow("not UTF-8") << QByteArray("a\xff.design") << QByteArray("a%FF.design");
  QTest::newRow("UTF-8") << QByteArray("a\xef\xbf\xbd.design") << QByteArray("a%EF%BF%BD.design");
}

void TrashTest::aFileGoesToTheHomeTrashMadeWhereMissing() {
  QFETCH(QByteArray, name);
  QFETCH(QByteArray, recorded);
  const std::string file = Folder() + '/' + name.toStdString();
  Write(file, "NameEdit=Zap\n");
  const auto failure = MoveToTrash(file);
  QVERIFY2(!failure, failure ? failure->c_str() : "");
  QVERIFY(!fs::exists(file));
  const std::string trash = Home() + "/.local/share/Trash";
  QCOMPARE(HomeTrash(), trash);
  // In files/ the name keeps its raw bytes; only the record encodes it.
  QCOMPARE(Read(trash + "/files/" + name.toStdString()), std::string("NameEdit=Zap\n"));
  CheckRecord(trash + "/info/" + name.toStdString() + ".trashinfo",
              TrashInfoPath(Folder()) + '/' + recorded.toStdString());
  // The home starts empty, so the move has to make all of these, the parents of the trash
  // included, and each must be closed to other users.
  for (const std::string& folder :
       {Home() + "/.local", Home() + "/.local/share", trash, trash + "/files", trash + "/info"}) {
    QVERIFY2(ModeOf(folder) == 0700, folder.c_str());
  }
  CheckNothingInTheCurrentFolder();
}

// $XDG_DATA_HOME where it is absolute; a relative one is no folder.
void TrashTest::theDataHomeOfTheEnvironmentHoldsTheTrash() {
  const std::string data = Home() + "/data";
  // The same file name serves twice without taking a number, as each value leads to a different
  // trash: the absolute one to data/Trash, the relative one back to the folder below HOME.
  for (const auto& [value, trash] : {std::pair{data, data + "/Trash"},
                                     {std::string("relative"), Home() + "/.local/share/Trash"}}) {
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(value));
    const std::string file = Folder() + "/a.design";
    Write(file, "NameEdit=A\n");
    QVERIFY(!MoveToTrash(file));
    QVERIFY2(fs::exists(trash + "/files/a.design"), trash.c_str());
  }
  CheckNothingInTheCurrentFolder();
}

// Three files, all called a.design, come from three folders. The first keeps its name; the next
// take 2 and 3 before the extension. Each file's content is the name it should get, which shows
// that the right one landed there.
void TrashTest::aNameTheTrashHoldsTakesANumber() {
  const std::string trash = Home() + "/.local/share/Trash";
  const std::string names[] = {"a.design", "a.2.design", "a.3.design"};
  for (const std::string& name : names) {
    const std::string inner = Folder() + "/" + name + ".folder";
    fs::create_directory(inner);
    Write(inner + "/a.design", name);
    QVERIFY(!MoveToTrash(inner + "/a.design"));
    QCOMPARE(Read(trash + "/files/" + name), name);
    // The record's own name takes the number as well, while the path inside keeps a.design, the
    // name the file had where it stood.
    CheckRecord(trash + "/info/" + name + ".trashinfo", TrashInfoPath(inner) + "/a.design");
  }
}

void TrashTest::aFileNoTrashTakesStaysWhereItIs() {
  const std::string file = Folder() + "/kept.design";
  Write(file, "NameEdit=Kept\n");
  fs::create_directories(Home() + "/.local/share");
  // A plain file in the trash's place: no folder can be made there, whatever the user's rights.
  Write(Home() + "/.local/share/Trash", "a file where the trash would be\n");
  const auto failure = MoveToTrash(file);
  QVERIFY(failure);
  QVERIFY2(failure->find("cannot make the trash") != std::string::npos, failure->c_str());
  QCOMPARE(Read(file), std::string("NameEdit=Kept\n"));
  // The trash still cannot be made, yet the message is about the missing file, so that has to be
  // found out first.
  const auto missing = MoveToTrash(Folder() + "/missing.design");
  QVERIFY(missing);
  QCOMPARE(*missing, std::string("No such file or directory"));
  CheckNothingInTheCurrentFolder();
}

// The disk's own trash at its top, with the path below the top recorded.
void TrashTest::aFileOnAnotherDiskGoesToThatDisksTrash() {
  const std::string disk = "/dev/shm";
  // The case needs a second file system that can be written to; where the home lies on the same
  // one, the file would go to the home trash.
  if (!fs::is_directory(disk) || DeviceOf(disk) == DeviceOf(Home()) ||
      ::access(disk.c_str(), W_OK) != 0) {
    QSKIP("no writable folder on another disk than the home");
  }
  const std::string trash = disk + "/.Trash-" + std::to_string(getuid());
  // Remembered before the move: a trash that was there already may hold other files, and is not to
  // be removed at the end.
  const bool made = !fs::exists(trash);
  QTemporaryDir folder(QString::fromStdString(disk + "/trash_test-XXXXXX"));
  // The path is recorded from the top of the disk: for /dev/shm/trash_test-AbC123/far.design that
  // is trash_test-AbC123/far.design.
  const std::string name = fs::path(folder.path().toStdString()).filename().native();
  const std::string file = folder.path().toStdString() + "/far.design";
  Write(file, "NameEdit=Far\n");
  const auto failure = MoveToTrash(file);
  QVERIFY2(!failure, failure ? failure->c_str() : "");
  const std::string trashed = trash + "/files/far.design";
  const std::string record = trash + "/info/far.design.trashinfo";
  QCOMPARE(Read(trashed), std::string("NameEdit=Far\n"));
  CheckRecord(record, TrashInfoPath(name) + "/far.design");
  QCOMPARE(ModeOf(trash), mode_t{0700});
  // Nothing was made in the home, so the file did not go by way of the home trash.
  QVERIFY(!fs::exists(Home() + "/.local"));
  // The trash lies outside the temporary folders, so what the move put there is taken out by hand.
  fs::remove(trashed);
  fs::remove(record);
  if (made) fs::remove_all(trash);
}

}  // namespace ferrovane

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(ferrovane::TrashTest)
#include "trash_test.moc"
