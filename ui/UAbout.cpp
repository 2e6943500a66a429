#include "ui/UAbout.h"

#include "ui/ErrorDisplay.h"
#include "ui/VectorPicture.h"
#include "ui/WindowStyle.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

TFAbout *FAbout = nullptr;

namespace {

// The maker's contact details, chosen when the program is configured.
const QString kMakerEmail = QString::fromUtf8(MORVALET_MAKER_EMAIL);
const QString kMakerSite = QString::fromUtf8(MORVALET_MAKER_SITE);
const QString kMakerUrl = QString::fromUtf8(MORVALET_MAKER_URL);

// Each line its own paragraph; lines 2 and 3 end with a blank and the quotation marks are straight.
const char *const kDescription[] = {
    "Программа \"Морвалет\" предназначена для расчета двухпролетной стропильной ноги.",
    "Расчет производится по ТКП 45-5.05-146-2009 \"Деревянные конструкции\". На изгиб "
    "стропильная нога ",
    "проверяется по условию (7.14). Ниже следует перечень условностей и допущений, примененных в ",
    "расчете.",
    "1. Коэффициент условий работы kmod принят равным 0.8.",
    "2. Все прочие коэффициенты, влияющие на расчетное сопротивление изгибу, принимаются "
    "равными 1.",
    "3. Модуль упругости дерева E = 8500 МПа (с учетом kmod = 0.8, E = 6800 МПа).",
    "4. Объемный вес древесины - 600 кг/м3.",
};

// The layout is drawn for this many pixels per inch.
constexpr int kDesignPixelsPerInch = 96;

// The link's colour: pure blue, as links have always been drawn.
constexpr QRgb kLinkColour = 0x0000FF;

} // namespace

TFAbout::TFAbout(QWidget *parent, int screenPixelsPerInch) : QDialog(parent)
{
    CreateWindowFrame();
    CreateLogo();
    CreateDescription();
    CreateContacts();
    CreateCloseButton();
    SetTabOrder();
    ConnectHandlers();
    ScaleLayout(screenPixelsPerInch);
    Memo1->setFocus();
    CentreOnScreen(*this);
}

int TFAbout::ScreenPixelsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInch()) : kDesignPixelsPerInch;
}

void TFAbout::CreateWindowFrame()
{
    LoadResources();
    setWindowTitle(QStringLiteral("О программе"));
    setWindowFlags(Qt::Dialog | kFixedWindowTitleBar);
    setFont(WindowFont(kWindowFontPixels));
}

void TFAbout::CreateLogo()
{
    Image1 = new TVectorPicture(QStringLiteral(":/morvalet/logo.picture"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
}

void TFAbout::CreateDescription()
{
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // The box has no caption; a screen reader announces it by what it shows.
    Memo1->setAccessibleName(QStringLiteral("Описание программы"));
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setUndoRedoEnabled(false);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(true);
    Memo1->setFocusPolicy(Qt::StrongFocus);
    // The eight lines fill the box; the default margin would push the last one out.
    Memo1->document()->setDocumentMargin(1);
    QStringList lines;
    for (const char *line : kDescription)
        lines << QString::fromUtf8(line);
    Memo1->setPlainText(lines.join(u'\n'));
}

void TFAbout::CreateContacts()
{
    Label1 = new QLabel(QStringLiteral("E-mail: ") + kMakerEmail, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);

    Label4 = new QLabel(kMakerSite, this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setTextFormat(Qt::PlainText);
    QPalette linkPalette = Label4->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(kLinkColour));
    Label4->setPalette(linkPalette);
    QFont linkFont = Label4->font();
    linkFont.setUnderline(true);
    Label4->setFont(linkFont);
}

void TFAbout::CreateCloseButton()
{
    Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Not auto-default: in a dialog that would make it the default button for Enter anywhere.
    Button1->setAutoDefault(false);
    Button1->setDefault(false);
}

void TFAbout::SetTabOrder()
{
    setTabOrder(Memo1, Button1);
}

void TFAbout::ConnectHandlers()
{
    Label4->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, Guarded(this, &TFAbout::Button1Click));
}

void TFAbout::ScaleLayout(int screenPixelsPerInch)
{
    // Edges are scaled, not sizes, so that neighbouring controls stay neighbours; rounded to the
    // nearest pixel.
    const auto scale = [screenPixelsPerInch](int value) {
        return (value * screenPixelsPerInch + kDesignPixelsPerInch / 2) / kDesignPixelsPerInch;
    };
    const auto place = [&scale](QWidget *control, int left, int top, int width, int height) {
        const int x = scale(left);
        const int y = scale(top);
        control->setGeometry(x, y, scale(left + width) - x, scale(top + height) - y);
    };

    setFixedSize(scale(556), scale(288));
    QFont windowFont = font();
    windowFont.setPixelSize(scale(kWindowFontPixels));
    setFont(windowFont);

    place(Image1, 8, 8, 120, 120);
    place(Memo1, 8, 136, 537, 113);
    place(Label1, 8, 256, 161, 13);
    place(Label4, 194, 256, 135, 13);
    place(Button1, 472, 256, 75, 25);

    // The logo draws itself from its vectors at whatever size it is given.
    // Labels fit their text, as the platform's labels size themselves.
    for (QLabel *label : { Label1, Label4 })
        label->resize(qMax(label->width(), label->sizeHint().width()), label->height());
}

bool TFAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label4 && event->type() == QEvent::MouseButtonRelease) {
        const auto &mouse = static_cast<const QMouseEvent &>(*event);
        if (mouse.button() == Qt::LeftButton && Label4->rect().contains(mouse.position().toPoint()))
            RunGuarded([this] { Label4Click(); });
    }
    return QDialog::eventFilter(watched, event);
}

void TFAbout::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TFAbout::Button1Click()
{
    close();
}

void TFAbout::Label4Click()
{
    // Only the one configured https page, never anything taken from input.
    const QUrl page(kMakerUrl, QUrl::StrictMode);
    if (page.isValid() && page.scheme() == QLatin1String("https"))
        QDesktopServices::openUrl(page);
}
