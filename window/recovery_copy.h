#pragma once

// The recovery copy: the unsaved state of a window's design kept on the
// disk, so that a crash or a kill loses none of it. While the design is
// modified its copy follows it, at most kRecoveryDelay behind a change; once
// the design is saved or discarded, or its window ends normally, the copy
// goes. Each window keeps a copy of its own, locked while the window runs; a
// copy whose window ended without removing it is left over, and the next
// start offers it back.
//
// A copy is a design file whose first two lines, comments that the design
// file reader skips, mark it as a copy and name the design's file, if it has
// one, percent-encoded ("# file=/home/ann/w148.design").

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/design_file.h"

class QLockFile;

namespace ferrovane {

class DesignForm;

// At the latest this long after a change, the copy holds it.
inline constexpr std::chrono::milliseconds kRecoveryDelay{2000};

// The environment variable that hands a further window the name of a left
// copy to restore.
inline constexpr auto kRestoreVariable = "FERROVANE_RESTORE";

// The name of the left copy the environment hands this window, taken out of
// the environment so that no program started from here inherits it; empty
// where there is none.
QString TakeHandedCopy();

// The folder of the copies: ferrovane/recovery in $XDG_STATE_HOME, which is
// ~/.local/state where it is unset or not an absolute path. It and every
// folder made for it are private to the user (mode 0700), each copy too
// (0600).
QString RecoveryFolder();

// A copy that a window left behind, claimed: its lock taken, so that no
// other window offers it meanwhile. Let go of, it stays for a later start.
class LeftCopy {
 public:
  LeftCopy(QString path, std::unique_ptr<QLockFile> lock, DesignFile design, std::string file);
  LeftCopy(LeftCopy&&) noexcept;
  LeftCopy& operator=(LeftCopy&&) noexcept;
  ~LeftCopy();

  const DesignFile& Design() const { return design_; }
  // The design's file, as the form keeps it; empty for a design of none.
  const std::string& File() const { return file_; }
  // The question that offers the design back: which design, when changed.
  QString Question() const;
  // Deletes the copy: its design is back in a window, or thrown away.
  void Discard();
  // Lets go of the copy, which stays for another window to claim by the
  // name returned (its name in the folder).
  QString Release();

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
  DesignFile design_;
  std::string file_;
};

// Claims every copy in the folder whose window has ended, newest first;
// copies that do not read as a copy are passed over.
std::vector<LeftCopy> ClaimLeftCopies();
// Claims the copy of that name in the folder, where its window has ended
// and it reads as a copy.
std::optional<LeftCopy> ClaimLeftCopy(const QString& name);

class RecoveryCopy : public QObject {
  Q_OBJECT

 public:
  // Keeps the copy of `form`'s design; `tell` says why a copy cannot be
  // written, once until one is written again.
  RecoveryCopy(DesignForm& form, std::function<void(const QString&)> tell, QObject* parent);
  // The window ends normally: its copy goes.
  ~RecoveryCopy() override;

  // The window's copy, there or not.
  QString Path() const;
  // Writes the copy of a modified design at once; true when it is written.
  bool WriteNow();
  // The design of a left copy is now this window's: its state is written
  // to this window's copy, and the left copy then goes.
  void Adopt(LeftCopy& copy);

 private:
  void Follow();
  std::optional<QString> Write();
  void Remove();

  DesignForm& form_;
  std::function<void(const QString&)> tell_;
  QString folder_;
  // The copy's name without its suffix: the process and a random part.
  QString name_;
  QTimer delay_;
  // Held while the copy is there.
  std::unique_ptr<QLockFile> lock_;
  bool told_ = false;
};

}  // namespace ferrovane
