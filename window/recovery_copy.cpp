#include "window/recovery_copy.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QRandomGenerator>
#include <QUrl>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

#include "form/design_form.h"
#include "formats/user_file.h"
#include "window/native_path.h"

namespace ferrovane {

namespace {

constexpr std::string_view kCopyMark =
    "# Ferrovane's copy of an unsaved design, kept for a restore after a crash\n";
constexpr std::string_view kFileKey = "# file=";
constexpr auto kCopySuffix = ".design";
constexpr auto kLockSuffix = ".lock";

// The lock of the copy at `path`, which a window holds while it runs.
std::unique_ptr<QLockFile> LockOf(const QString& path) {
  auto lock = std::make_unique<QLockFile>(path.chopped(QLatin1String(kCopySuffix).size()) +
                                          QLatin1String(kLockSuffix));
  // The lock is taken over once its window's process has ended (or, where a
  // kill cut its writing short, once it is QLockFile's stale time old); the
  // lock of a window that runs never, however old: its process holds a
  // lock of the system on the file.
  return lock;
}

// Makes `folder` and every folder above it that is missing, each private to
// the user; the reason when it cannot.
std::optional<QString> MakePrivateFolder(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  qsizetype end = 0;
  do {
    end = path.indexOf('/', end + 1);
    const QByteArray part = end < 0 ? path : path.left(end);
    if (::mkdir(part.constData(), S_IRWXU) != 0 && errno != EEXIST) {
      return QString::fromStdString(std::generic_category().message(errno));
    }
  } while (end >= 0);
  if (!QFileInfo(folder).isDir()) {
    return QString::fromStdString(std::generic_category().message(ENOTDIR));
  }
  return std::nullopt;
}

// Writes `content` to `path` whole or not at all, readable by the user
// alone: a new copy is made private before it is written, and writing keeps
// the permissions of the file it replaces. The reason when it fails.
std::optional<QString> WritePrivately(const QString& path, const std::string& content) {
  if (!QFileInfo::exists(path)) {
    QFile made(path);
    if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFile::ReadOwner | QFile::WriteOwner)) {
      return made.errorString();
    }
  }
  if (const auto failure = WriteUserFile(QFile::encodeName(path).toStdString(), content)) {
    return QString::fromStdString(*failure);
  }
  return std::nullopt;
}

std::string CopyContent(const DesignForm& form) {
  const QByteArray file =
      QUrl::toPercentEncoding(QByteArray::fromStdString(form.File()), QByteArrayLiteral("/"));
  std::string content(kCopyMark);
  content.append(kFileKey).append(file.constData(), static_cast<std::size_t>(file.size()));
  content += '\n';
  return content + WriteDesignFile(form.ForFile());
}

// The copy at `path`, claimed with `lock`, where it reads as a copy.
std::optional<LeftCopy> ReadLeftCopy(const QString& path, std::unique_ptr<QLockFile> lock) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > static_cast<qint64>(kMaxDesignFileSize)) {
    return std::nullopt;
  }
  const QByteArray content = file.readAll();
  const std::string_view text(content.constData(), static_cast<std::size_t>(content.size()));
  if (!text.starts_with(kCopyMark) || !text.substr(kCopyMark.size()).starts_with(kFileKey)) {
    return std::nullopt;
  }
  DesignFile design = ReadDesignFile(text);
  if (design.error) return std::nullopt;
  const std::string_view fileLine = text.substr(kCopyMark.size() + kFileKey.size());
  const std::size_t end = fileLine.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  const QByteArray encoded(fileLine.data(), static_cast<qsizetype>(end));
  return LeftCopy(path, std::move(lock), std::move(design),
                  QByteArray::fromPercentEncoding(encoded).toStdString());
}

}  // namespace

QString TakeHandedCopy() {
  const QString name = qEnvironmentVariable(kRestoreVariable);
  qunsetenv(kRestoreVariable);
  return name;
}

QString RecoveryFolder() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  if (!QDir::isAbsolutePath(state)) state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/ferrovane/recovery");
}

LeftCopy::LeftCopy(QString path, std::unique_ptr<QLockFile> lock, DesignFile design,
                   std::string file)
    : path_(std::move(path)),
      lock_(std::move(lock)),
      design_(std::move(design)),
      file_(std::move(file)) {}

LeftCopy::LeftCopy(LeftCopy&&) noexcept = default;
LeftCopy& LeftCopy::operator=(LeftCopy&&) noexcept = default;
LeftCopy::~LeftCopy() = default;

QString LeftCopy::Question() const {
  const QString name = file_.empty() ? QStringLiteral("an untitled design") : ShownFileName(file_);
  const std::string& weapon = design_.inputs.NameEdit;
  const QString called =
      weapon.empty() ? QString() : QStringLiteral(" (“%1”)").arg(QString::fromStdString(weapon));
  const QString changed = QLocale().toString(QFileInfo(path_).lastModified(), QLocale::ShortFormat);
  return QStringLiteral(
             "Ferrovane stopped without saving the changes to %1%2, last changed "
             "%3.\n\nRestore them? Discard throws them away; Cancel keeps them for "
             "the next start.")
      .arg(name, called, changed);
}

void LeftCopy::Discard() {
  QFile::remove(path_);
  lock_.reset();
}

QString LeftCopy::Release() {
  lock_.reset();
  return QFileInfo(path_).fileName();
}

std::vector<LeftCopy> ClaimLeftCopies() {
  std::vector<LeftCopy> copies;
  const QDir folder(RecoveryFolder());
  for (const QString& name : folder.entryList({u'*' + QLatin1String(kCopySuffix)},
                                              QDir::Files | QDir::NoSymLinks, QDir::Time)) {
    if (auto copy = ClaimLeftCopy(name)) copies.push_back(std::move(*copy));
  }
  return copies;
}

std::optional<LeftCopy> ClaimLeftCopy(const QString& name) {
  // A name, never a path: the copy is one in the folder.
  if (QFileInfo(name).fileName() != name || !name.endsWith(QLatin1String(kCopySuffix))) {
    return std::nullopt;
  }
  const QString path = QDir(RecoveryFolder()).filePath(name);
  std::unique_ptr<QLockFile> lock = LockOf(path);
  if (!lock->tryLock(0)) return std::nullopt;
  return ReadLeftCopy(path, std::move(lock));
}

RecoveryCopy::RecoveryCopy(DesignForm& form, std::function<void(const QString&)> tell,
                           QObject* parent)
    : QObject(parent),
      form_(form),
      tell_(std::move(tell)),
      folder_(RecoveryFolder()),
      name_(QStringLiteral("%1-%2")
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'))) {
  setObjectName("RecoveryCopy");
  delay_.setSingleShot(true);
  delay_.setInterval(kRecoveryDelay);
  connect(&delay_, &QTimer::timeout, this, &RecoveryCopy::WriteNow);
  form_.SubscribeHistory([this] { Follow(); });
}

RecoveryCopy::~RecoveryCopy() {
  Remove();
}

QString RecoveryCopy::Path() const {
  return folder_ + u'/' + name_ + QLatin1String(kCopySuffix);
}

// The delay runs from the first change after a write, never restarted by
// the changes after it: typing on does not keep the copy from being written.
void RecoveryCopy::Follow() {
  if (form_.IsAtSavedState()) {
    delay_.stop();
    Remove();
  } else if (!delay_.isActive()) {
    delay_.start();
  }
}

bool RecoveryCopy::WriteNow() {
  delay_.stop();
  if (form_.IsAtSavedState()) return false;
  const std::optional<QString> failure = Write();
  if (failure && !told_) {
    tell_(QStringLiteral("Cannot keep a copy of the unsaved design in %1: %2")
              .arg(folder_, *failure));
  }
  told_ = failure.has_value();
  return !failure;
}

void RecoveryCopy::Adopt(LeftCopy& copy) {
  if (WriteNow()) copy.Discard();
}

std::optional<QString> RecoveryCopy::Write() {
  if (const auto failure = MakePrivateFolder(folder_)) return failure;
  if (!lock_) {
    std::unique_ptr<QLockFile> lock = LockOf(Path());
    if (!lock->tryLock(0)) {
      return lock->error() == QLockFile::PermissionError ? QStringLiteral("Permission denied")
                                                         : QStringLiteral("cannot lock the copy");
    }
    // The lock names the process and the host: for the user alone too.
    QFile::setPermissions(lock->fileName(), QFile::ReadOwner | QFile::WriteOwner);
    lock_ = std::move(lock);
  }
  return WritePrivately(Path(), CopyContent(form_));
}

// The copy first, then its lock: a copy is never there unlocked while its
// window runs.
void RecoveryCopy::Remove() {
  if (!lock_) return;
  QFile::remove(Path());
  lock_.reset();
}

}  // namespace ferrovane
