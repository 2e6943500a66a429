#include "ui/UProject.h"

#include "ui/ExactText.h"
#include "ui/WindowStyle.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The controls of one detail of the project, beside the file's row of it (caption and text).
struct TDetailControls {
    const TProjectDetailRow &Detail;
    const char *LabelName;
    const char *EditName;
    QLabel *TFProject::*Label;
    QLineEdit *TFProject::*Edit;
};

const TDetailControls kDetailRows[] = {
    { kProjectDetailRows[0], "LabelObject", "EditObject", &TFProject::LabelObject,
      &TFProject::EditObject },
    { kProjectDetailRows[1], "LabelAddress", "EditAddress", &TFProject::LabelAddress,
      &TFProject::EditAddress },
    { kProjectDetailRows[2], "LabelCustomer", "EditCustomer", &TFProject::LabelCustomer,
      &TFProject::EditCustomer },
    { kProjectDetailRows[3], "LabelAuthor", "EditAuthor", &TFProject::LabelAuthor,
      &TFProject::EditAuthor },
};
static_assert(std::size(kDetailRows) == std::size(kProjectDetailRows));

// The edits are wide enough for an address of a line; a longer text scrolls.
constexpr int kEditMinimumWidth = 360;

// The buttons are as wide as the other windows' buttons, or as their texts need.
constexpr int kButtonMinimumWidth = 75;

} // namespace

TFProject::TFProject(const TProjectDetails &details, QWidget *parent) : QDialog(parent)
{
    CreateWindowFrame();
    CreateEdits(details);
    CreateCommands();
    SetTabOrder();
    ConnectHandlers();
    LayOut();
    EditObject->setFocus();
}

void TFProject::CreateWindowFrame()
{
    LoadResources();
    setWindowTitle(QStringLiteral("Сведения об объекте"));
    setWindowFlags(Qt::Dialog | kFixedWindowTitleBar);
    setFont(WindowFont(kWindowFontPixels));
}

void TFProject::CreateEdits(const TProjectDetails &details)
{
    for (const TDetailControls &row : kDetailRows) {
        auto *label = new QLabel(QString::fromUtf8(row.Detail.Caption), this);
        label->setObjectName(QLatin1String(row.LabelName));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(row.EditName));
        // As much as the file takes back, so that what is typed is saved whole.
        edit->setMaxLength(static_cast<int>(kMaxRafterTextLength));
        edit->setMinimumWidth(kEditMinimumWidth);
        edit->setText(ExactText(details.*row.Detail.Text));
        // The caption names the edit for a screen reader, as its name and as its label.
        label->setBuddy(edit);
        edit->setAccessibleName(label->text());
        this->*row.Label = label;
        this->*row.Edit = edit;
    }
}

void TFProject::CreateCommands()
{
    ButtonOk = new QPushButton(QStringLiteral("ОК"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setAccessibleName(ButtonOk->text());
    // Enter takes the details wherever the focus is, except on "Отмена", which Enter then presses.
    ButtonOk->setDefault(true);

    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAccessibleName(ButtonCancel->text());
    ButtonCancel->setToolTip(QStringLiteral("Закрыть окно, ничего не меняя (Esc)"));

    for (QPushButton *button : { ButtonOk, ButtonCancel })
        button->setMinimumWidth(qMax(kButtonMinimumWidth, button->sizeHint().width()));
}

void TFProject::SetTabOrder()
{
    QWidget *previous = nullptr;
    for (const TDetailControls &row : kDetailRows) {
        QWidget *edit = this->*row.Edit;
        if (previous)
            setTabOrder(previous, edit);
        previous = edit;
    }
    setTabOrder(previous, ButtonOk);
    setTabOrder(ButtonOk, ButtonCancel);
}

void TFProject::ConnectHandlers()
{
    // Closing does nothing that could fail; the caller reads the edits afterwards.
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFProject::LayOut()
{
    auto *form = new QFormLayout;
    for (const TDetailControls &row : kDetailRows)
        form->addRow(this->*row.Label, this->*row.Edit);

    auto *commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(ButtonOk);
    commands->addWidget(ButtonCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(commands);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TProjectDetails TFProject::Details() const
{
    TProjectDetails details;
    for (const TDetailControls &row : kDetailRows)
        details.*row.Detail.Text = (this->*row.Edit)->text().toStdString();
    return details;
}
