// ferrovane FILE... for names that are not UTF-8: the application opens,
// shows and saves that very file (not the one whose name a QString would
// make of it, U+FFFD in place of the byte), and hands each further file to
// a window of its own by its bytes. Run as the application is, through
// RunDesignApplication with a command line of such names; the further
// window is this program again, which records the file it was given.

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "form/design_form.h"
#include "window/design_application.h"
#include "window/window_placement.h"

namespace {

namespace fs = std::filesystem;
using ferrovane::ControlId;

constexpr auto kRecordVariable = "FERROVANE_TEST_RECORD";

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

int failures = 0;

void Expect(bool held, const std::string& what) {
  if (held) return;
  std::cerr << "FAIL " << what << '\n';
  ++failures;
}

// The further window: the file it was given, written where the test waits
// for it.
int RecordFurtherWindow(int argc, char** argv) {
  const std::string record = std::getenv(kRecordVariable);
  std::ofstream(record + ".part", std::ios::binary) << (argc == 2 ? argv[1] : "(not one file)");
  fs::rename(record + ".part", record);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv(ferrovane::kCascadeVariable) != nullptr) return RecordFurtherWindow(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  // Not a QTemporaryDir: it cannot remove a file whose name is not UTF-8.
  std::string folder = (fs::temp_directory_path() / "file_argument_test.XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return 1;
  const std::string invalid = folder + "/a\xff.design";
  const std::string replacement = folder + "/a\xef\xbf\xbd.design";
  std::ofstream(invalid, std::ios::binary) << "NameEdit=Invalid\n";
  std::ofstream(replacement, std::ios::binary) << "NameEdit=Replacement\n";
  const std::string further = folder + "/b\xfe.design";
  std::ofstream(further, std::ios::binary) << "NameEdit=Further\n";
  const std::string record = folder + "/further";
  setenv(kRecordVariable, record.c_str(), 1);

  std::string self = argv[0];
  std::string first = invalid;
  std::string second = further;
  std::vector<char*> arguments = {self.data(), first.data(), second.data(), nullptr};
  int count = 3;
  std::string name;
  QString title;
  bool saved = false;
  const int code =
      ferrovane::RunDesignApplication(count, arguments.data(), [&](ferrovane::MainWindow& window) {
        QTimer::singleShot(0, &window, [&] {
          name = window.Form().Model().Inputs().NameEdit;
          title = window.windowTitle();
          window.Form().Model().SetText(ControlId::NameEdit, "Saved");
          saved = window.Save();
          QApplication::quit();
        });
      });
  Expect(code == 0, "the application's exit code");
  Expect(name == "Invalid", "the file opened is a\\xff.design, not '" + name + "'");
  Expect(title.startsWith(QStringLiteral("a\\xff.design")),
         "the title names the file escaped: " + title.toStdString());
  Expect(saved, "Save of a\\xff.design");
  Expect(Read(invalid).find("NameEdit=Saved\n") != std::string::npos,
         "a\\xff.design holds what was saved");
  Expect(Read(replacement) == "NameEdit=Replacement\n", "the other file left as it was");
  for (int waited = 0; waited < 200 && !fs::exists(record); ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  Expect(Read(record) == further, "the further window's file: '" + Read(record) + "'");
  fs::remove_all(folder);
  if (failures == 0) std::cout << "ferrovane FILE...: each file opened by its bytes\n";
  return failures;
}
