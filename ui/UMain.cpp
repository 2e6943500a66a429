#include "ui/UMain.h"

#include "ui/ColouredLines.h"
#include "ui/DecimalSeparator.h"
#include "ui/ErrorDisplay.h"
#include "ui/ExactText.h"
#include "ui/LabeledEdit.h"
#include "ui/OpenRafterFile.h"
#include "ui/PrintCommands.h"
#include "ui/UAbout.h"
#include "ui/UDiagrams.h"
#include "ui/UMaterials.h"
#include "ui/UProject.h"
#include "ui/USection.h"
#include "ui/VectorPicture.h"
#include "ui/WindowStyle.h"

#include "calc/Calculation.h"
#include "calc/SectionSelection.h"
#include "run/CalculateRun.h"
#include "run/RunWording.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <variant>

TFMorvalet *FMorvalet = nullptr;

namespace {

// One of the window's labelled edits.
using TEditMember = TLabeledEdit *TFMorvalet::*;

// One labelled edit of GroupBox1, in the tab order: where it stands, whether typed keys are
// filtered and which input field it shows. Its caption is the field's window caption
// (FieldCaption); what it shows at start (InitialFieldText) and which mode reads the field, and so
// whether the edit is enabled (IsFieldRead), are the calculation's to say.
struct TEditRow {
    TEditMember Edit;
    const char *Name;
    int Left;
    int Top;
    bool KeyFilter;
    TInputField Field;
};

// The snow factor starts empty and is filled by FormCreate, with the user's separator.
constexpr TEditRow kEditRows[] = {
    { &TFMorvalet::LEqr, "LEqr", 16, 48, false, ifGivenDesign },
    { &TFMorvalet::LEqn, "LEqn", 200, 48, false, ifGivenNormative },
    { &TFMorvalet::LEA, "LEA", 16, 80, true, ifA },
    { &TFMorvalet::LESnow, "LESnow", 200, 80, true, ifSnow },
    { &TFMorvalet::LEB, "LEB", 16, 104, true, ifB },
    { &TFMorvalet::LEYf, "LEYf", 200, 104, true, ifSnowFactor },
    { &TFMorvalet::LEUgol, "LEUgol", 16, 128, true, ifSlope },
    { &TFMorvalet::LEPokr, "LEPokr", 200, 128, true, ifRoofing },
    { &TFMorvalet::LEStrB, "LEStrB", 16, 152, true, ifRafterWidth },
    { &TFMorvalet::LEObrB, "LEObrB", 200, 152, true, ifBattenWidth },
    { &TFMorvalet::LEStrH, "LEStrH", 16, 176, true, ifRafterHeight },
    { &TFMorvalet::LEObrH, "LEObrH", 200, 176, true, ifBattenHeight },
    { &TFMorvalet::LEStrStep, "LEStrStep", 16, 200, true, ifRafterSpacing },
    { &TFMorvalet::LEObrStep, "LEObrStep", 200, 200, true, ifBattenSpacing },
};

// What a hovering user (and a screen reader, as the control's description) is told about each input
// control: what the value is, its unit and where it matters. Keyed by the control's name; the
// captions beside the edits and the grade list show the same text.
struct TToolTipRow {
    const char *Control;
    const char *Text;
};

const TToolTipRow kToolTips[] = {
    { "CB1",
      "Включено: нагрузки на метр горизонтальной проекции вводятся готовыми в q(расч) и q(норм). "
      "Выключено: они собираются из веса ноги, обрешетки, покрытия и снега." },
    { "LEqr",
      "Расчетная нагрузка на стропильную ногу, кг на метр горизонтальной проекции; по ней "
      "проверяется прочность. Только при расчете по заданным нагрузкам." },
    { "LEqn",
      "Нормативная нагрузка на стропильную ногу, кг на метр горизонтальной проекции; по ней "
      "проверяется прогиб. Только при расчете по заданным нагрузкам." },
    { "LEA", "Пролет А: горизонтальная проекция расстояния от нижней опоры до средней, м." },
    { "LESnow",
      "Нормативная снеговая нагрузка, кг на м2 горизонтальной проекции кровли; поправку на "
      "уклон программа вносит сама." },
    { "LEB", "Пролет В: горизонтальная проекция расстояния от средней опоры до верхней, м." },
    { "LEYf",
      "Коэффициент надежности по нагрузке для снега: на него умножается снеговая нагрузка в "
      "расчетной нагрузке." },
    { "LEUgol",
      "Угол наклона стропильной ноги к горизонту, градусы. От него зависят длина ноги, доля "
      "нагрузки поперек нее и снеговая нагрузка." },
    { "LEPokr", "Вес кровельного покрытия, кг на м2 поверхности кровли." },
    { "LEStrB",
      "Ширина сечения стропильной ноги, мм, целое число. Входит в момент сопротивления, момент "
      "инерции, собственный вес и расчетное сопротивление." },
    { "LEObrB", "Ширина сечения бруска обрешетки, мм; для веса обрешетки." },
    { "LEStrH",
      "Высота сечения стропильной ноги, мм, целое число. Входит в момент сопротивления, момент "
      "инерции, собственный вес и расчетное сопротивление." },
    { "LEObrH", "Высота сечения бруска обрешетки, мм; для веса обрешетки." },
    { "LEStrStep",
      "Шаг стропильных ног, мм: ширина полосы кровли и снега, которую несет одна нога." },
    { "LEObrStep", "Шаг брусков обрешетки, мм; для веса обрешетки." },
    { "CBSort",
      "Сорт древесины по таблице расчетных сопротивлений: от него зависит расчетное "
      "сопротивление изгибу fmd." },
    { "Button1", "Проверить сечение по прочности и прогибу по введенным данным (F9)" },
    { "ButtonFile", "Открыть и сохранить исходные данные в файле Морвалет, недавние файлы." },
    { "ButtonDiagrams", "Открывает окно с эпюрами последнего выполненного расчета" },
    { "ButtonSection",
      "Подобрать самое легкое стандартное сечение ноги, которое проходит по прочности и по "
      "прогибу" },
};

// Every input field is shown by exactly one edit, so that every text reaches the calculation and
// every field named by a message can be focused.
consteval bool EveryFieldHasOneEdit()
{
    for (int field = 0; field < kInputFieldCount; ++field) {
        int edits = 0;
        for (const TEditRow &row : kEditRows)
            edits += row.Field == field ? 1 : 0;
        if (edits != 1)
            return false;
    }
    return true;
}
static_assert(EveryFieldHasOneEdit());

// The edit that shows field.
TEditMember EditOf(TInputField field)
{
    return std::find_if(std::begin(kEditRows), std::end(kEditRows),
                        [field](const TEditRow &row) { return row.Field == field; })
            ->Edit;
}

constexpr int kEditWidth = 41;
constexpr int kEditHeight = 21;

// The stale note's warning tint and its text, which also draws its edge: a dark amber on a light
// one, far above the least readable contrast.
const QColor kStaleNoteTint(0xFF, 0xF0, 0xC0);
const QColor kStaleNoteInk(0x5C, 0x40, 0x00);

// The grey a stale report is drawn in: the box's text colour mixed with its background, as light
// as keeps the least readable contrast on that background.
QColor StaleReportGrey(const QPalette &palette)
{
    const QColor text = palette.color(QPalette::Text);
    const QColor paper = palette.color(QPalette::Base);
    constexpr int kSteps = 64;
    const auto mix = [](double from, double to, double share) {
        return from + (to - from) * share;
    };
    // From half way to the background towards the text itself, which always reads.
    for (int step = kSteps / 2; step > 0; --step) {
        const double share = double(step) / kSteps;
        const QColor grey = QColor::fromRgbF(float(mix(text.redF(), paper.redF(), share)),
                                             float(mix(text.greenF(), paper.greenF(), share)),
                                             float(mix(text.blueF(), paper.blueF(), share)));
        if (ContrastRatio(grey, paper) >= kReadableContrast)
            return grey;
    }
    return text;
}

constexpr char16_t kBackspace = 8;

// The clipboard and undo commands, whatever keys the platform gives them (Ctrl+C and Ctrl+Insert,
// Ctrl+V and Shift+Insert, Ctrl+X and Shift+Delete, ...).
constexpr QKeySequence::StandardKey kEditCommands[] = {
    QKeySequence::Copy,      QKeySequence::Cut,  QKeySequence::Paste,
    QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo,
};

// Keys that move the focus, edit or give a command without typing a character reach the edit
// untouched, even where the platform attaches a control character to them.
bool TypesNoCharacter(const QKeyEvent &key)
{
    for (const QKeySequence::StandardKey command : kEditCommands)
        if (key.matches(command))
            return true;
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return true;
    default:
        return key.text().isEmpty();
    }
}

QString Utf8(const std::string &text)
{
    return ExactText(text);
}

// The grade list as assistive technology reads it: named by its caption, its value the grade.
// Qt's own interface on Unix desktops gives a list its selected item as its name, so that a screen
// reader would announce the grade list as "2".
class TGradeListAccessible : public QAccessibleWidget
{
public:
    explicit TGradeListAccessible(QComboBox *list) : QAccessibleWidget(list, QAccessible::ComboBox)
    { }

    QString text(QAccessible::Text kind) const override
    {
        const auto *list = static_cast<const QComboBox *>(object());
        if (kind == QAccessible::Value)
            return list->currentText();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *GradeListAccessibility(const QString &className, QObject *object)
{
    if (className == QLatin1String("QComboBox") && object->objectName() == QLatin1String("CBSort"))
        return new TGradeListAccessible(static_cast<QComboBox *>(object));
    return nullptr;
}

} // namespace

TFMorvalet::TFMorvalet(QWidget *parent) : QWidget(parent)
{
    CreateWindowFrame();
    CreateSchemePanel();
    CreateInputGroup();
    CreateCommands();
    CreateReportBox();
    CreateFileMenu();
    CreateDiagramsCommand();
    SetToolTips();
    SetTabOrder();
    ConnectHandlers();
    CB1->setFocus();
    FormCreate();
}

TFMorvalet::~TFMorvalet() = default;

void TFMorvalet::CreateWindowFrame()
{
    LoadResources();
    setWindowTitle(kApplicationTitle);
    setWindowFlags(Qt::Window | kFixedWindowTitleBar);
    setFixedSize(650, 415);
    setFont(WindowFont(kWindowFontPixels));
    CentreOnScreen(*this);
}

void TFMorvalet::CreateSchemePanel()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(8, 8, 249, 225);

    Image1 = new TVectorPicture(QStringLiteral(":/morvalet/scheme.picture"), Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 245, 218);
    // The picture has no caption; a screen reader announces it by what it shows.
    Image1->setAccessibleName(QStringLiteral("Расчетная схема"));
}

void TFMorvalet::CreateInputGroup()
{
    GroupBox1 = new QGroupBox(QStringLiteral(" Исходные данные "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(264, 4, 377, 229);
    // The title's blanks only keep the frame's line off the text.
    GroupBox1->setAccessibleName(GroupBox1->title().trimmed());

    CB1 = new QCheckBox(QStringLiteral("Считать по заданным значениям нагрузки"), GroupBox1);
    CB1->setObjectName(QStringLiteral("CB1"));
    CB1->setGeometry(16, 24, 241, 17);
    // The group frame leaves room for a wider font's caption; it is not cut off.
    CB1->resize(qMax(CB1->width(), CB1->sizeHint().width()), CB1->height());

    for (const TEditRow &row : kEditRows) {
        auto *edit = new TLabeledEdit(QString::fromUtf8(FieldCaption(row.Field).WindowCaption),
                                      GroupBox1);
        edit->setObjectName(QLatin1String(row.Name));
        edit->SetBounds(row.Left, row.Top, kEditWidth, kEditHeight);
        if (row.Field != ifSnowFactor)
            edit->setText(Utf8(InitialFieldText(row.Field, UserDecimalSeparator())));
        if (row.KeyFilter) {
            // Typed characters must all pass the filter; an input method would bypass it.
            edit->setAttribute(Qt::WA_InputMethodEnabled, false);
            edit->installEventFilter(this);
        }
        edit->setEnabled(IsFieldRead(row.Field, CB1->isChecked()));
        this->*row.Edit = edit;
    }
}

void TFMorvalet::CreateCommands()
{
    Button2 = new QPushButton(QStringLiteral("О программе"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(8, 240, 97, 25);

    CBSort = new QComboBox(this);
    CBSort->setObjectName(QStringLiteral("CBSort"));
    CBSort->addItems({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") });
    CBSort->setCurrentIndex(1);
    CBSort->setGeometry(264, 240, 41, 21);

    Label1 = new QLabel(QStringLiteral("Сорт древесины"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(308, 242, 83, 13);
    // The caption fits its text, as the platform's labels size themselves.
    Label1->resize(qMax(Label1->width(), Label1->sizeHint().width()), Label1->height());
    // The caption names the list for a screen reader: as its name, and as the label it is
    // "labelled by", which is how Qt tells assistive technology on Linux about a list's caption.
    Label1->setBuddy(CBSort);
    CBSort->setAccessibleName(Label1->text());
    static const bool gradeListFactory = [] {
        QAccessible::installFactory(GradeListAccessibility);
        return true;
    }();
    Q_UNUSED(gradeListFactory);

    Button1 = new QPushButton(QStringLiteral("Расчет"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(564, 240, 75, 25);

    ButtonSection = new QPushButton(QStringLiteral("Подбор сечения"), this);
    ButtonSection->setObjectName(QStringLiteral("ButtonSection"));
    ButtonSection->setGeometry(448, 240, 110, 25);
    ButtonSection->setAccessibleName(ButtonSection->text());

    // No button is the window's default, yet Enter presses the one that has the focus.
    for (QPushButton *button : { Button1, Button2, ButtonSection }) {
        button->setAutoDefault(true);
        button->setDefault(false);
    }
}

void TFMorvalet::CreateReportBox()
{
    Report = new QTextEdit(this);
    Report->setObjectName(QStringLiteral("Report"));
    // The box has no caption; a screen reader announces it by what it shows.
    Report->setAccessibleName(QStringLiteral("Результаты расчета"));
    Report->setGeometry(8, 272, 633, 137);
    Report->setReadOnly(true);
    Report->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Report->setUndoRedoEnabled(false);
    Report->setLineWrapMode(QTextEdit::WidgetWidth);
    Report->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Report->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Report->setTabChangesFocus(true);
    Report->setFocusPolicy(Qt::StrongFocus);
    // Ten lines of the window's font fill the box; the default margin would push the last one out.
    Report->document()->setDocumentMargin(1);

    // The window has no free room, so the note stands over the box, right of the verdicts.
    ReportState = new QLabel(QStringLiteral("Данные изменены после расчета"), this);
    ReportState->setObjectName(QStringLiteral("ReportState"));
    ReportState->setAccessibleName(QStringLiteral("Состояние отчета"));
    // A screen reader says what the note says, not only that it is there.
    ReportState->setAccessibleDescription(ReportState->text());
    ReportState->setGeometry(440, 275, 196, 15);
    ReportState->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Bold on a light warning tint, so that it stands out of the greyed report it stands over.
    ReportState->setFont(WindowFont(kWindowFontPixels, true));
    // A palette and a plain frame, not a style sheet: a style sheet would bring Qt's style sheet
    // machinery into every start-up for a note that is hidden then.
    QPalette notePalette = ReportState->palette();
    notePalette.setColor(QPalette::Window, kStaleNoteTint);
    notePalette.setColor(QPalette::WindowText, kStaleNoteInk);
    ReportState->setPalette(notePalette);
    ReportState->setAutoFillBackground(true);
    ReportState->setFrameStyle(QFrame::Box | QFrame::Plain);
    ReportState->setIndent(2);
    // Selecting, scrolling and the context menu of the report work through the note.
    ReportState->setAttribute(Qt::WA_TransparentForMouseEvents);
    ReportState->setFocusPolicy(Qt::NoFocus);
    ReportState->hide();
}

void TFMorvalet::CreateFileMenu()
{
    ButtonFile = new QPushButton(QStringLiteral("Файл"), this);
    ButtonFile->setObjectName(QStringLiteral("ButtonFile"));
    ButtonFile->setGeometry(112, 240, 70, 25);
    ButtonFile->setAccessibleName(ButtonFile->text());
    // Like the other buttons, Enter opens its menu when it has the focus.
    ButtonFile->setAutoDefault(true);
    ButtonFile->setDefault(false);

    OpenRafterFile = new TOpenRafterFile(
            *this, [this] { return CurrentInput(); },
            [this](const TRafterInput &input) { ShowInput(input); });

    MenuFile = new QMenu(ButtonFile);
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    MenuFile->addAction(OpenRafterFile->ActionOpen);
    MenuFile->addAction(OpenRafterFile->ActionSave);
    MenuFile->addAction(OpenRafterFile->ActionSaveAs);
    ActionProject = new QAction(QStringLiteral("Сведения об объекте…"), this);
    ActionProject->setObjectName(QStringLiteral("ActionProject"));
    MenuFile->addAction(ActionProject);
    ActionMaterials = new QAction(QStringLiteral("Материалы…"), this);
    ActionMaterials->setObjectName(QStringLiteral("ActionMaterials"));
    MenuFile->addAction(ActionMaterials);
    // Further commands on files go here, above the recent files.
    PrintCommands = new TPrintCommands(
            *this, [this]() -> const TRunRecord * { return lastRun_ ? &*lastRun_ : nullptr; },
            [this] { return ConfirmPrintedRun(); });
    MenuFile->addSeparator();
    MenuFile->addAction(PrintCommands->ActionPrint);
    MenuFile->addAction(PrintCommands->ActionExportPdf);
    OpenRafterFile->AddRecentFiles(*MenuFile);
    ButtonFile->setMenu(MenuFile);
    // The menu's shortcuts work wherever the focus is in the window, whoever owns the menu.
    addActions(MenuFile->actions());
}

void TFMorvalet::CreateDiagramsCommand()
{
    ButtonDiagrams = new QPushButton(QStringLiteral("Эпюры"), this);
    ButtonDiagrams->setObjectName(QStringLiteral("ButtonDiagrams"));
    ButtonDiagrams->setGeometry(186, 240, 72, 25);
    ButtonDiagrams->setAccessibleName(ButtonDiagrams->text());
    ButtonDiagrams->setAutoDefault(true);
    ButtonDiagrams->setDefault(false);
    // There is nothing to draw before a calculation has completed.
    ButtonDiagrams->setEnabled(false);
}

void TFMorvalet::SetToolTips()
{
    for (const TToolTipRow &row : kToolTips) {
        auto *control = findChild<QWidget *>(QLatin1String(row.Control));
        Q_ASSERT(control);
        if (!control)
            continue;
        const QString text = QString::fromUtf8(row.Text);
        control->setToolTip(text);
        control->setAccessibleDescription(text);
        if (auto *edit = qobject_cast<TLabeledEdit *>(control))
            edit->EditLabel()->setToolTip(text);
    }
    Label1->setToolTip(CBSort->toolTip());
}

void TFMorvalet::SetTabOrder()
{
    QWidget *previous = CB1;
    for (const TEditRow &row : kEditRows) {
        QWidget *edit = this->*row.Edit;
        setTabOrder(previous, edit);
        previous = edit;
    }
    for (QWidget *next :
         { static_cast<QWidget *>(Button2), static_cast<QWidget *>(CBSort),
           static_cast<QWidget *>(Button1), static_cast<QWidget *>(Report),
           static_cast<QWidget *>(ButtonFile), static_cast<QWidget *>(ButtonDiagrams),
           static_cast<QWidget *>(ButtonSection) }) {
        setTabOrder(previous, next);
        previous = next;
    }
}

void TFMorvalet::ConnectHandlers()
{
    connect(CB1, &QCheckBox::toggled, this, Guarded(this, &TFMorvalet::CB1Click));
    connect(Button1, &QPushButton::clicked, this, Guarded(this, &TFMorvalet::Button1Click));
    // F9 presses "Расчет" from wherever the focus is in this window, so that a run is one key away
    // from the edits: the button's own click, with the same checks and messages.
    auto *calculateKey = new QShortcut(QKeySequence(Qt::Key_F9), this);
    calculateKey->setObjectName(QStringLiteral("ShortcutCalculate"));
    connect(calculateKey, &QShortcut::activated, Button1, &QPushButton::click);
    connect(Button2, &QPushButton::clicked, this, Guarded(this, &TFMorvalet::Button2Click));
    connect(ButtonDiagrams, &QPushButton::clicked, this,
            Guarded(this, &TFMorvalet::ButtonDiagramsClick));
    for (const TEditRow &row : kEditRows)
        connect(this->*row.Edit, &QLineEdit::textChanged, this,
                Guarded(this, &TFMorvalet::InputChange));
    connect(CB1, &QCheckBox::toggled, this, Guarded(this, &TFMorvalet::InputChange));
    connect(CBSort, &QComboBox::currentIndexChanged, this, Guarded(this, &TFMorvalet::InputChange));
    OpenRafterFile->AcceptFileDrops(*this);
    connect(ActionProject, &QAction::triggered, this,
            Guarded(this, &TFMorvalet::ActionProjectExecute));
    connect(ActionMaterials, &QAction::triggered, this,
            Guarded(this, &TFMorvalet::ActionMaterialsExecute));
    connect(OpenRafterFile, &TOpenRafterFile::Opened, this, Guarded(this, &TFMorvalet::FileOpened));
    connect(ButtonSection, &QPushButton::clicked, this,
            Guarded(this, &TFMorvalet::ButtonSectionClick));
}

bool TFMorvalet::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *edit = qobject_cast<TLabeledEdit *>(watched);
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (!edit || TypesNoCharacter(key))
        return false;

    bool consumed = false;
    RunGuarded([&] {
        const QString typed = key.text();
        QString accepted;
        for (QChar character : typed) {
            LEYfKeyPress(character);
            if (!character.isNull())
                accepted += character;
        }
        // A key that passes unchanged is left to the edit (Backspace deletes, digits insert);
        // a replaced or discarded one is typed here or dropped.
        if (accepted != typed) {
            if (!accepted.isEmpty())
                edit->insert(accepted);
            consumed = true;
        }
    });
    return consumed;
}

void TFMorvalet::closeEvent(QCloseEvent *event)
{
    // Should the question itself fail, the window stays open: nothing is lost unasked.
    bool canClose = false;
    RunGuarded([&] { FormCloseQuery(canClose); });
    if (canClose)
        QWidget::closeEvent(event);
    else
        event->ignore();
}

void TFMorvalet::FormCreate()
{
    LEYf->setText(Utf8(InitialFieldText(ifSnowFactor, UserDecimalSeparator())));
}

void TFMorvalet::LEYfKeyPress(QChar &key)
{
    const char16_t code = key.unicode();
    if ((code >= u'0' && code <= u'9') || code == kBackspace)
        return;
    if (code == u',' || code == u'.') {
        key = QChar(UserDecimalSeparator());
        return;
    }
    key = QChar();
    QApplication::beep();
}

void TFMorvalet::CB1Click()
{
    // The two given-load edits are switched first and the computed-load edits after them, in
    // either direction; the edits both modes read stay as they are.
    const bool givenLoads = CB1->isChecked();
    for (const bool givenLoadEdits : { true, false }) {
        for (int index = 0; index < kInputFieldCount; ++index) {
            const auto field = static_cast<TInputField>(index);
            if (IsFieldRead(field, givenLoadEdits) && !IsFieldRead(field, !givenLoadEdits))
                (this->*EditOf(field))->setEnabled(IsFieldRead(field, givenLoads));
        }
    }
}

TRafterInput TFMorvalet::CurrentInput() const
{
    TRafterInput input;
    for (const TEditRow &row : kEditRows)
        FieldText(input, row.Field) = (this->*row.Edit)->text().toStdString();
    input.UseGivenLoads = CB1->isChecked();
    input.GradeText = CBSort->currentText().toStdString();
    return input;
}

void TFMorvalet::ShowMissingText(const std::string &message, TInputField field)
{
    ShowMessage(Utf8(message));
    // The box hands the keyboard back to the window that was active when it opened; after another
    // box (the print commands' question) there may have been none yet.
    activateWindow();
    (this->*EditOf(field))->setFocus(Qt::OtherFocusReason);
}

void TFMorvalet::Button1Click()
{
    RecalculateAndShow();
}

bool TFMorvalet::RecalculateAndShow()
{
    // The rafter file module names files in the system's bytes.
    TRunOutcome outcome = CalculateRun(
            TRunRequest{ CurrentInput(), UserDecimalSeparator(),
                         std::filesystem::path(OpenRafterFile->SystemFilePath().toStdString()),
                         OpenRafterFile->Project(), TRecordDiagrams::Computed,
                         TRecordRanges::Computed, CurrentMaterials() });
    if (const auto *missing = std::get_if<TMissingField>(&outcome)) {
        ShowMissingText(missing->Message, missing->Field);
        return false;
    }
    if (const auto *refusal = std::get_if<TRunRefusal>(&outcome)) {
        ShowMissingText(refusal->Message, refusal->Field);
        return false;
    }
    if (const auto *error = std::get_if<TRunError>(&outcome)) {
        ShowCalcError(error->Error, error->Explanation);
        return false;
    }
    TRunRecord &record = std::get<TRunRecord>(outcome);
    ShowReport(record.ReportLines);
    KeepCompletedRun(std::move(record));
    return true;
}

void TFMorvalet::Button2Click()
{
    FAbout->exec();
    // The keyboard comes back to this window, where it was, whatever the window manager does when
    // the About window closes.
    activateWindow();
}

void TFMorvalet::ButtonDiagramsClick()
{
    if (!lastRun_ || !reportShowsLastRun_)
        return;
    // Created at its first opening, so that start-up does not wait for it. A window of its own,
    // not a child: the main window may come in front of it.
    if (!diagramsWindow_)
        diagramsWindow_ = std::make_unique<TFDiagrams>();
    // The window shows the run the report shows whether it was open or closed before.
    diagramsWindow_->ShowRun(*lastRun_);
    UpdateReportState();
    diagramsWindow_->Open();
}

void TFMorvalet::KeepCompletedRun(TRunRecord record)
{
    lastRun_ = std::move(record);
    reportShowsLastRun_ = true;
    ButtonDiagrams->setEnabled(true);
    PrintCommands->RunCompleted();
    // A hidden window is brought up to date when it is opened again.
    if (diagramsWindow_ && diagramsWindow_->isVisible())
        diagramsWindow_->ShowRun(*lastRun_);
    // The bill follows the run whether the window is open or not: it costs next to nothing.
    if (materialsWindow_)
        ShowMaterialsOfLastRun();
    UpdateReportState();
}

void TFMorvalet::InputChange()
{
    OpenRafterFile->InputChanged();
    UpdateReportState();
}

void TFMorvalet::ActionProjectExecute()
{
    TFProject window(OpenRafterFile->Project(), this);
    const bool accepted = window.exec() == QDialog::Accepted;
    // The keyboard comes back to this window, as after the About window.
    activateWindow();
    if (!accepted || window.Details() == OpenRafterFile->Project())
        return;
    OpenRafterFile->SetProject(window.Details());
    UpdateReportState();
}

void TFMorvalet::ActionMaterialsExecute()
{
    // Created at its first opening, a window of its own, as the diagrams window is.
    if (!materialsWindow_) {
        materialsWindow_ = std::make_unique<TFMaterials>();
        connect(materialsWindow_.get(), &TFMaterials::TextsEdited, this,
                Guarded(this, &TFMorvalet::MaterialsEdited));
    }
    materialsWindow_->SetTexts(OpenRafterFile->Materials());
    ShowMaterialsOfLastRun();
    materialsWindow_->Open();
}

void TFMorvalet::ShowMaterialsOfLastRun()
{
    if (lastRun_ && reportShowsLastRun_)
        materialsWindow_->ShowRun(
                BillRunOf(lastRun_->Input, lastRun_->DecimalSeparator, lastRun_->Results));
    else
        materialsWindow_->ShowNoRun();
}

void TFMorvalet::MaterialsEdited(const TMaterialsTexts &texts)
{
    OpenRafterFile->SetMaterials(texts);
    UpdateReportState();
}

void TFMorvalet::FileOpened()
{
    if (materialsWindow_)
        materialsWindow_->SetTexts(OpenRafterFile->Materials());
}

std::optional<TMaterialsTexts> TFMorvalet::CurrentMaterials() const
{
    TMaterialsTexts texts = OpenRafterFile->Materials();
    if (texts == InitialMaterialsTexts(UserDecimalSeparator()))
        return std::nullopt;
    return texts;
}

bool TFMorvalet::ShownInputChanged() const
{
    const bool shown = reportShowsLastRun_ && lastRun_ && !Report->document()->isEmpty();
    return shown && !SameInput(CurrentInput(), lastRun_->Input);
}

bool TFMorvalet::ShownRunIsStale() const
{
    const bool shown = reportShowsLastRun_ && lastRun_ && !Report->document()->isEmpty();
    // The printed document shows the details and the bill the run kept, so new ones want a new
    // run.
    return ShownInputChanged()
            || (shown
                && (OpenRafterFile->Project() != lastRun_->Project
                    || CurrentMaterials() != lastRun_->Materials));
}

bool TFMorvalet::ConfirmPrintedRun()
{
    if (!ShownRunIsStale())
        return true;
    const int answer = AskQuestion(
            QStringLiteral("Данные изменены после расчета. Пересчитать перед печатью?"),
            { QStringLiteral("Пересчитать"), QStringLiteral("Отмена") }, 1);
    if (answer != 0)
        return false;
    // An error of the new run is shown as after "Расчет", and then nothing is printed.
    bool shown = false;
    RunGuarded([&] { shown = RecalculateAndShow(); });
    return shown;
}

void TFMorvalet::UpdateReportState()
{
    const bool stale = ShownRunIsStale();
    ReportState->setVisible(stale);
    DrawReportGrey(stale);
    // The diagrams do not show the details and stay as they are when only those change.
    if (diagramsWindow_)
        diagramsWindow_->SetStale(ShownInputChanged());
}

void TFMorvalet::DrawReportGrey(bool grey)
{
    // Drawn over the lines, not written into them: their colours stay the run's, and come back
    // as soon as this is taken away.
    QList<QTextEdit::ExtraSelection> over;
    if (grey) {
        QTextEdit::ExtraSelection all;
        all.cursor = QTextCursor(Report->document());
        all.cursor.select(QTextCursor::Document);
        all.format.setForeground(StaleReportGrey(Report->palette()));
        over << all;
    }
    Report->setExtraSelections(over);
}

void TFMorvalet::FormCloseQuery(bool &canClose)
{
    canClose = OpenRafterFile->AskAboutUnsavedChanges();
}

void TFMorvalet::ShowInput(const TRafterInput &input)
{
    for (const TEditRow &row : kEditRows)
        (this->*row.Edit)->setText(Utf8(FieldText(input, row.Field)));
    // Setting the switch runs CB1Click when the mode changes, so the enabled edits follow.
    CB1->setChecked(input.UseGivenLoads);
    CBSort->setCurrentIndex(CBSort->findText(Utf8(input.GradeText)));
    Report->clear();
    // The diagrams follow the report: the last run is printed still, but no longer shown.
    reportShowsLastRun_ = false;
    // What the report no longer shows is neither drawn nor printed.
    ButtonDiagrams->setEnabled(false);
    PrintCommands->RunNoLongerShown();
    UpdateReportState();
    if (diagramsWindow_ && diagramsWindow_->isVisible())
        diagramsWindow_->ShowNoRun();
    if (materialsWindow_)
        materialsWindow_->ShowNoRun();
}

void TFMorvalet::ButtonSectionClick()
{
    const TRafterInput input = CurrentInput();
    const char separator = UserDecimalSeparator();
    // A conversion or arithmetic error that does not depend on the section leaves here for the
    // guard's error display, as it leaves Button1Click.
    const TSectionSelection selection = SelectSection(input, separator, StandardSawnSections());
    if (!selection.Completed) {
        ShowMissingText(selection.FieldMessage, selection.FocusField);
        return;
    }
    // A value no section makes admissible stops the choice as a missing text does.
    if (const auto refusal = RefuseSelection(input, separator, selection)) {
        ShowMissingText(refusal->Message, refusal->Field);
        return;
    }

    TFSection window(selection, input, separator, this);
    const bool accepted = window.exec() == QDialog::Accepted;
    // The keyboard comes back to this window, as after the About window.
    activateWindow();
    const std::optional<TSectionSize> chosen = window.ChosenSection();
    if (!accepted || !chosen)
        return;
    // The very texts the section was calculated with, so that the report shows that section.
    const TRafterInput withSection = WithSection(input, *chosen);
    LEStrB->setText(Utf8(withSection.TextRafterWidth));
    LEStrH->setText(Utf8(withSection.TextRafterHeight));
    Button1Click();
}

void TFMorvalet::ShowReport(const std::vector<TReportLine> &lines)
{
    std::vector<TColouredLine> shown;
    shown.reserve(lines.size());
    for (const TReportLine &line : lines)
        shown.push_back({ Utf8(line.Text), QColor(QRgb(line.Colour)),
                          WindowFont(kWindowFontPixels, line.Bold) });
    // The lines stand as far apart as they always have, whatever the face's own line spacing.
    QTextBlockFormat paragraph;
    paragraph.setLineHeight(kWindowLinePixels, QTextBlockFormat::FixedHeight);
    ShowColouredLines(*Report, shown, paragraph);
}
