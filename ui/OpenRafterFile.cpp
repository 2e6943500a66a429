#include "ui/OpenRafterFile.h"

#include "ui/DecimalSeparator.h"
#include "ui/ErrorDisplay.h"
#include "ui/WindowStyle.h"

#include "rafterfile/RafterStorage.h"
#include "run/RunWording.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

const QString kExtension = QString::fromLatin1(kRafterFileExtension);

QString Utf8(const std::string &text)
{
    return QString::fromStdString(text);
}

// The rafter file module takes names as the system's bytes.
std::filesystem::path SystemPath(const QByteArray &path)
{
    return std::filesystem::path(path.toStdString());
}

// A name as the user sees it: bytes that are not UTF-8 show as U+FFFD.
QString ShownPath(const QByteArray &path)
{
    return QFile::decodeName(path);
}

// A file as the user knows it in a message or a title: its name without the folder, shown by the
// rule for a user's text.
QString ShownName(const QByteArray &path)
{
    const std::string name = SystemPath(path).filename().string();
    return QString::fromStdString(ShownText(name.empty() ? path.toStdString() : name));
}

// The absolute path, still in the system's bytes, so that a name that is not UTF-8 names the same
// file when it is saved.
QByteArray AbsolutePath(const QByteArray &path)
{
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(SystemPath(path), ignored);
    return QByteArray::fromStdString(absolute.lexically_normal().string());
}

bool Exists(const QByteArray &path)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(SystemPath(path), ignored));
}

// The name the recent list keeps for path, or none for a name that is not UTF-8: the list holds
// texts, and such a name would come back naming another file.
std::optional<QString> RecentName(const QByteArray &path)
{
    const QString shown = ShownPath(path);
    if (QFile::encodeName(shown) != path)
        return std::nullopt;
    return shown;
}

bool HasRafterExtension(const QString &path)
{
    return path.endsWith(kExtension, Qt::CaseInsensitive);
}

// The settings are opened for each use, so that two copies of the program running at once see each
// other's recent files.
QSettings Settings()
{
    return QSettings(QString::fromLatin1(kSettingsOrganisation),
                     QString::fromLatin1(kSettingsApplication));
}

void StoreRecentFiles(const QStringList &files)
{
    Settings().setValue(QString::fromLatin1(kRecentFilesKey), files);
}

// The text of the recent list's entry index: its number as the mnemonic, the name, and the folder's
// name where another entry has the same name.
QString RecentEntryText(const QStringList &files, int index)
{
    const QFileInfo file(files.at(index));
    QString shown = file.fileName();
    const auto sameName = [&shown](const QString &other) {
        return QFileInfo(other).fileName() == shown;
    };
    if (std::count_if(files.begin(), files.end(), sameName) > 1)
        shown += QStringLiteral(" (%1)").arg(QDir(file.absolutePath()).dirName());
    // An "&" in a name is a letter, not a mnemonic.
    shown.replace(u'&', QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(QString::number(index + 1), shown);
}

QAction *NewAction(QObject &owner, const char *name, const QString &text,
                   const QKeySequence &shortcut)
{
    auto *action = new QAction(text, &owner);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    return action;
}

} // namespace

TOpenRafterFile::TOpenRafterFile(QWidget &window, TInputReader readInput, TInputWriter showInput)
    : QObject(&window), window_(window), readInput_(std::move(readInput)),
      showInput_(std::move(showInput))
{
    ActionOpen = NewAction(*this, "ActionOpen", QStringLiteral("Открыть…"),
                           QKeySequence(Qt::CTRL | Qt::Key_O));
    ActionSave = NewAction(*this, "ActionSave", QStringLiteral("Сохранить"),
                           QKeySequence(Qt::CTRL | Qt::Key_S));
    ActionSaveAs = NewAction(*this, "ActionSaveAs", QStringLiteral("Сохранить как…"),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(ActionOpen, &QAction::triggered, this,
            Guarded(this, &TOpenRafterFile::ActionOpenExecute));
    connect(ActionSave, &QAction::triggered, this,
            Guarded(this, &TOpenRafterFile::ActionSaveExecute));
    connect(ActionSaveAs, &QAction::triggered, this,
            Guarded(this, &TOpenRafterFile::ActionSaveAsExecute));
    ShowTitle();
}

void TOpenRafterFile::AddRecentFiles(QMenu &menu)
{
    recentSeparator_ = menu.addSeparator();
    for (QAction *&action : recentActions_) {
        action = menu.addAction(QString());
        connect(action, &QAction::triggered, this,
                [this, action] { RunGuarded([&] { Open(action->data().toString()); }); });
    }
    menu.setToolTipsVisible(true);
    connect(&menu, &QMenu::aboutToShow, this, Guarded(this, &TOpenRafterFile::ShowRecentFiles));
    ShowRecentFiles();
}

void TOpenRafterFile::AcceptFileDrops(QWidget &area)
{
    area.setAcceptDrops(true);
    area.installEventFilter(this);
    // A widget that takes drops of its own (an edit takes text) would take the file's name as
    // text; it sees no drag of a rafter file.
    for (QWidget *widget : area.findChildren<QWidget *>())
        if (widget->acceptDrops())
            widget->installEventFilter(this);
}

bool TOpenRafterFile::Open(const QString &path)
{
    return OpenSystemPath(QFile::encodeName(path));
}

bool TOpenRafterFile::OpenSystemPath(const QByteArray &path)
{
    return AskAboutUnsavedChanges() && OpenFile(path);
}

bool TOpenRafterFile::OpenFile(const QByteArray &path)
{
    // The reader refuses a text longer than an edit holds, so none is cut short here.
    const TRafterFileReading reading = LoadRafterFile(SystemPath(path));
    if (!reading.Accepted) {
        // A file that is gone has no place in the recent list; one that is refused may be put
        // right and stays.
        if (!Exists(path))
            ForgetRecentFile(AbsolutePath(path));
        ShowWarning(Utf8(OpenFailureText(ShownName(path).toStdString(), reading.Refusal)));
        return false;
    }

    TRafterInput input = reading.File.Input;
    const char separator = UserDecimalSeparator();
    if (reading.File.DecimalSeparator != separator)
        input = RewriteDecimalSeparator(input, reading.File.DecimalSeparator, separator);
    showInput_(input);
    filePath_ = AbsolutePath(path);
    // What the window shows is what later changes are measured against.
    savedInput_ = readInput_();
    project_ = savedProject_ = reading.File.Project;
    materials_ = reading.File.Materials;
    if (materials_ && reading.File.DecimalSeparator != separator)
        materials_ = RewriteDecimalSeparator(*materials_, reading.File.DecimalSeparator, separator);
    savedMaterials_ = materials_;
    RememberRecentFile(filePath_);
    ShowTitle();
    Q_EMIT Opened();
    return true;
}

bool TOpenRafterFile::AskAboutUnsavedChanges()
{
    if (!IsModified())
        return true;
    const QString question
            = QStringLiteral("Сохранить изменения в файле «%1»?").arg(ShownName(filePath_));
    switch (AskQuestion(question,
                        { QStringLiteral("Сохранить"), QStringLiteral("Не сохранять"),
                          QStringLiteral("Отмена") },
                        2)) {
    case 0:
        return Save();
    case 1:
        return true;
    default:
        return false;
    }
}

bool TOpenRafterFile::Save()
{
    return filePath_.isEmpty() ? SaveAs() : SaveTo(filePath_);
}

QString TOpenRafterFile::FilePath() const
{
    return ShownPath(filePath_);
}

bool TOpenRafterFile::SaveAs()
{
    QString proposal = FilePath();
    if (const QStringList recent = RecentFiles(); proposal.isEmpty() && !recent.isEmpty())
        proposal = QFileInfo(recent.front()).absolutePath();
    QString path = chooseFileName_(window_, TFileDialogKind::Save, proposal);
    if (!path.isEmpty())
        path = FileNameToWrite(path, kExtension);
    return !path.isEmpty() && SaveTo(QFile::encodeName(path));
}

bool TOpenRafterFile::SaveTo(const QByteArray &path)
{
    const TRafterInput input = readInput_();
    const std::string failure = SaveRafterFile(
            SystemPath(path), TRafterFile{ input, UserDecimalSeparator(), project_, materials_ });
    if (!failure.empty()) {
        ShowWarning(Utf8(SaveFailureText(ShownName(path).toStdString(), failure)));
        return false;
    }
    filePath_ = AbsolutePath(path);
    savedInput_ = input;
    savedProject_ = project_;
    savedMaterials_ = materials_;
    RememberRecentFile(filePath_);
    ShowTitle();
    Q_EMIT Opened();
    return true;
}

void TOpenRafterFile::ActionOpenExecute()
{
    if (!AskAboutUnsavedChanges())
        return;
    QString proposal = FilePath();
    if (const QStringList recent = RecentFiles(); proposal.isEmpty() && !recent.isEmpty())
        proposal = QFileInfo(recent.front()).absolutePath();
    const QString path = chooseFileName_(window_, TFileDialogKind::Open, proposal);
    if (!path.isEmpty())
        OpenFile(QFile::encodeName(path));
}

void TOpenRafterFile::ActionSaveExecute()
{
    Save();
}

void TOpenRafterFile::ActionSaveAsExecute()
{
    SaveAs();
}

void TOpenRafterFile::InputChanged()
{
    ShowTitle();
}

void TOpenRafterFile::SetProject(const TProjectDetails &details)
{
    project_ = details;
    ShowTitle();
}

TMaterialsTexts TOpenRafterFile::Materials() const
{
    return materials_ ? *materials_ : InitialMaterialsTexts(UserDecimalSeparator());
}

void TOpenRafterFile::SetMaterials(const TMaterialsTexts &texts)
{
    materials_ = texts;
    ShowTitle();
}

bool TOpenRafterFile::IsModified() const
{
    // Materials set to the texts a file without them stands for change nothing in the file.
    const TMaterialsTexts saved = savedMaterials_ ? *savedMaterials_
                                                  : InitialMaterialsTexts(UserDecimalSeparator());
    return !filePath_.isEmpty()
            && (project_ != savedProject_ || Materials() != saved
                || !SameInput(readInput_(), savedInput_));
}

QStringList TOpenRafterFile::RecentFiles() const
{
    // The settings file may have been edited by hand: empty and repeated names are dropped.
    QStringList files;
    for (const QString &file :
         Settings().value(QString::fromLatin1(kRecentFilesKey)).toStringList())
        if (!file.isEmpty() && !files.contains(file) && files.size() < kRecentFileCount)
            files << file;
    return files;
}

void TOpenRafterFile::RememberRecentFile(const QByteArray &path)
{
    const std::optional<QString> name = RecentName(path);
    if (!name)
        return;
    QStringList files = RecentFiles();
    files.removeAll(*name);
    files.prepend(*name);
    StoreRecentFiles(files.mid(0, kRecentFileCount));
    ShowRecentFiles();
}

void TOpenRafterFile::ForgetRecentFile(const QByteArray &path)
{
    const std::optional<QString> name = RecentName(path);
    QStringList files = RecentFiles();
    if (!name || files.removeAll(*name) == 0)
        return;
    StoreRecentFiles(files);
    ShowRecentFiles();
}

void TOpenRafterFile::ShowRecentFiles()
{
    if (!recentSeparator_)
        return;
    const QStringList files = RecentFiles();
    recentSeparator_->setVisible(!files.isEmpty());
    for (int index = 0; index < kRecentFileCount; ++index) {
        QAction *action = recentActions_.at(index);
        action->setVisible(index < files.size());
        if (index < files.size()) {
            action->setText(RecentEntryText(files, index));
            action->setToolTip(QDir::toNativeSeparators(files.at(index)));
            action->setData(files.at(index));
        }
    }
}

void TOpenRafterFile::ShowTitle()
{
    if (filePath_.isEmpty()) {
        window_.setWindowModified(false);
        window_.setWindowTitle(kApplicationTitle);
        return;
    }
    // "[*]" marks where the modified marker goes; one in the file's name is written twice to
    // stand for itself.
    // The name by the one rule for a user's text, a run of its own: a name with direction
    // controls or right-to-left letters cannot carry the program's name along.
    QString name = QString::fromStdString(
            ShownText(ShownName(filePath_).toStdString(), TShownPlace::Run));
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    window_.setWindowTitle(QStringLiteral("%1[*] — %2").arg(name, kApplicationTitle));
    window_.setWindowModified(IsModified());
}

std::optional<QString> TOpenRafterFile::DraggedRafterFile(const QMimeData &data)
{
    if (!data.hasUrls())
        return std::nullopt;
    for (const QUrl &url : data.urls())
        if (url.isLocalFile() && HasRafterExtension(url.toLocalFile()))
            return url.toLocalFile();
    return std::nullopt;
}

bool TOpenRafterFile::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto &drop = static_cast<QDropEvent &>(*event);
    bool taken = false;
    RunGuarded([&] {
        const std::optional<QString> file = DraggedRafterFile(*drop.mimeData());
        // The file is copied, never moved: a source that moves would delete it after the drop.
        if (!file || !drop.possibleActions().testFlag(Qt::CopyAction))
            return;
        drop.setDropAction(Qt::CopyAction);
        drop.accept();
        taken = true;
        // Opened once the drop is over: a question or a message must not hold the source waiting.
        if (type == QEvent::Drop)
            QMetaObject::invokeMethod(
                    this, [this, path = *file] { RunGuarded([&] { Open(path); }); },
                    Qt::QueuedConnection);
    });
    return taken;
}
