#pragma once

#include "ui/FileDialogs.h"

#include "calc/Input.h"
#include "rafterfile/RafterFormat.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QMimeData;
class QWidget;

// The main window's input as a rafter file: the file open in the window, whether the window's input
// differs from it, the file commands with their dialogs and messages, the list of recently used
// files and the window's title. Reading and writing files is the rafterfile module's; this module
// only asks for names (FileDialogs), shows what comes back and keeps track.

// How many recently used files the "Файл" menu lists.
inline constexpr int kRecentFileCount = 5;

// The settings that keep the list of recently used files: the organisation and application names
// of QSettings (a file morvalet/morvalet.conf in the user's configuration folder), and the key.
inline constexpr const char *kSettingsOrganisation = "morvalet";
inline constexpr const char *kSettingsApplication = "morvalet";
inline constexpr const char *kRecentFilesKey = "recentFiles";

// The rafter file of one window. The window lends two functions: one that reads its input as it
// stands (the fourteen texts, the mode, the grade) and one that shows an input (every text, the
// mode with its handler, the grade; the report box emptied). The project's details and the
// materials texts, which no control of the window shows, are kept here: none at start, those of
// the file opened (the materials' numbers rewritten to the user's separator), written with every
// save. Whatever a command shows goes in a
// box with the application title; a failed command leaves the window's input as it was.
class TOpenRafterFile : public QObject
{
    Q_OBJECT

public:
    using TInputReader = std::function<TRafterInput()>;
    using TInputWriter = std::function<void(const TRafterInput &)>;

    // Starts with no file open; window's title becomes the application title. The open file belongs
    // to window and must be created after the window's controls.
    TOpenRafterFile(QWidget &window, TInputReader readInput, TInputWriter showInput);

    // The file commands, each with its shortcut: "Открыть…" (Ctrl+O), "Сохранить" (Ctrl+S) and
    // "Сохранить как…" (Ctrl+Shift+S). They run in the error display's guard.
    QAction *ActionOpen;
    QAction *ActionSave;
    QAction *ActionSaveAs;

    // Adds the recently used files to the end of menu, most recent first, after a separator: at
    // most kRecentFileCount entries "&1 крыша.morvalet" (the folder's name follows in brackets
    // where two files share a name; the whole path is the tooltip). The entries are brought up to
    // date whenever menu opens, so that a file saved by another copy of the program shows too.
    // Choosing an entry opens its file; one that is gone is refused and leaves the list.
    void AddRecentFiles(QMenu &menu);

    // Lets a rafter file dropped on area, or on any widget inside it that takes drops, be opened
    // (as Open does, once the drop is over). A drop of anything else is left to the widget.
    void AcceptFileDrops(QWidget &area);

    // Opens the rafter file at path: asks about unsaved changes first (AskAboutUnsavedChanges),
    // then reads the file, rewrites its numeric texts to the user's decimal separator where the
    // file was saved with another, and shows its input. A file that cannot be read or is refused
    // (anything but a regular file, a text longer than kMaxRafterTextLength, ...) is named in a
    // warning with the reason, and the window stays as it was. Returns whether the file was opened.
    bool Open(const QString &path);
    // The same for a path given as the system's bytes (from the command line): a name that is not
    // UTF-8 opens too, and "Сохранить" writes the same file.
    bool OpenSystemPath(const QByteArray &path);

    // Asks whether to save the changes when the window's input differs from the open file:
    // "Сохранить" saves (Save, so with a dialog when needed), "Не сохранять" drops them, "Отмена"
    // keeps them. Returns whether the caller may go on: true when nothing was unsaved, the changes
    // were saved or dropped; false on "Отмена", a cancelled dialog or a failed save.
    bool AskAboutUnsavedChanges();

    // Saves the window's input into the open file, or asks for a name (SaveAs) when none is open.
    // Returns whether it was saved.
    bool Save();

    // Asks for a file name (the open file, or the folder of the latest recent file, proposed),
    // adds the extension when the name has none (asking before that replaces another file) and
    // saves there. Returns whether it was saved.
    bool SaveAs();

    // To be called whenever the window's input may have changed: the title's marker follows.
    void InputChanged();

    // The project's details as they stand.
    const TProjectDetails &Project() const { return project_; }
    // Replaces the project's details; the title's marker follows, as for a text of the window.
    void SetProject(const TProjectDetails &details);

    // The materials texts as they stand: those of the file opened, or the initial texts with the
    // user's separator.
    TMaterialsTexts Materials() const;
    // Replaces the materials texts; the title's marker follows.
    void SetMaterials(const TMaterialsTexts &texts);

    // The open file's absolute path as the user sees it (bytes that are not UTF-8 as U+FFFD), empty
    // while none is open.
    QString FilePath() const;
    // The same in the system's bytes, as the file was opened or saved: one whose name is not UTF-8
    // keeps every byte of it.
    const QByteArray &SystemFilePath() const { return filePath_; }
    // Whether a file is open and the window's input differs from it (any text, the mode, the
    // grade, a detail of the project or a materials text).
    bool IsModified() const;

    // The recently used files, most recent first, from the settings.
    QStringList RecentFiles() const;

    // Replaces the standard file dialog (tests choose names without one).
    void SetFileNameChooser(TFileNameChooser chooser) { chooseFileName_ = std::move(chooser); }

    // The rafter file a drag carries: the first local file whose name ends in the extension (in
    // any case), or nothing.
    static std::optional<QString> DraggedRafterFile(const QMimeData &data);

Q_SIGNALS:
    // A file was opened: its input is shown, its details and materials texts are kept.
    void Opened();

protected:
    // Takes the drags and drops of rafter files on the widgets AcceptFileDrops named.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reads and shows the file at path without asking first.
    bool OpenFile(const QByteArray &path);
    // Writes the window's input to path and makes it the open file.
    bool SaveTo(const QByteArray &path);
    // The file command handlers.
    void ActionOpenExecute();
    void ActionSaveExecute();
    void ActionSaveAsExecute();
    // Puts path at the top of the recent list, or takes it off (a name that is not UTF-8 is not
    // kept there).
    void RememberRecentFile(const QByteArray &path);
    void ForgetRecentFile(const QByteArray &path);
    void ShowRecentFiles();
    // The title for the open file and the marker for the input's state.
    void ShowTitle();

    QWidget &window_;
    TInputReader readInput_;
    TInputWriter showInput_;
    TFileNameChooser chooseFileName_ = ChooseFileNameByDialog;
    QByteArray filePath_;     // absolute, in the system's bytes
    TRafterInput savedInput_; // as the window showed it after opening or saving
    TProjectDetails project_;
    TProjectDetails savedProject_;             // as they were after opening or saving
    std::optional<TMaterialsTexts> materials_; // none: the file has none, the initial texts
    std::optional<TMaterialsTexts> savedMaterials_;
    QAction *recentSeparator_ = nullptr;
    std::array<QAction *, kRecentFileCount> recentActions_{};
};
