#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The About window: what the program calculates and by which code, the maker's logo, e-mail and a
// link to the maker's web page. Created hidden once and shown modally by exec() as often as asked;
// it keeps its place, focus and selection between showings.
class TFAbout : public QDialog
{
    Q_OBJECT

public:
    // Creates the window hidden, its layout and font scaled by screenPixelsPerInch over 96.
    explicit TFAbout(QWidget *parent = nullptr, int screenPixelsPerInch = ScreenPixelsPerInch());

    // The logical pixels per inch of the primary screen, 96 when there is none.
    static int ScreenPixelsPerInch();

    QLabel *Image1;
    QPlainTextEdit *Memo1;
    QLabel *Label1;
    QLabel *Label4;
    QPushButton *Button1;

protected:
    // Turns a click on Label4 into Label4Click.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Neither Escape nor Enter closes the window; Enter presses only a button that has the focus.
    void keyPressEvent(QKeyEvent *event) override;

private Q_SLOTS:
    // "Закрыть": closes the window, which ends the modal showing.
    void Button1Click();
    // Asks the desktop to open the maker's web page; whatever comes of it is not reported.
    void Label4Click();

private:
    // The steps of construction, in the order the constructor takes them.
    void CreateWindowFrame();
    void CreateLogo();
    void CreateDescription();
    void CreateContacts();
    void CreateCloseButton();
    void SetTabOrder();
    void ConnectHandlers();
    // Places the controls and sizes the window and its font for screenPixelsPerInch.
    void ScaleLayout(int screenPixelsPerInch);
};

// The program's one About window, created at start-up right after the main window.
extern TFAbout *FAbout;
