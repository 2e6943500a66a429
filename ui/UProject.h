#pragma once

#include "rafterfile/RafterFormat.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The window "Сведения об объекте": who and what the calculation is for, as the printed document's
// title block shows them, in four single-line edits, each beside its caption. "ОК" (and Enter,
// wherever the focus is but on "Отмена") closes it accepted, "Отмена" (and Escape) closes it with
// nothing taken. It keeps nothing itself: the caller reads Details() after an accepted showing.
// Created for one editing and shown once, modally, by exec().
class TFProject : public QDialog
{
    Q_OBJECT

public:
    // Creates the window hidden, the edits showing details, the focus in the first.
    explicit TFProject(const TProjectDetails &details, QWidget *parent = nullptr);

    // The texts of the edits as they stand, exactly as typed.
    TProjectDetails Details() const;

    QLabel *LabelObject;
    QLineEdit *EditObject;
    QLabel *LabelAddress;
    QLineEdit *EditAddress;
    QLabel *LabelCustomer;
    QLineEdit *EditCustomer;
    QLabel *LabelAuthor;
    QLineEdit *EditAuthor;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;

private:
    // The steps of construction, in the order the constructor takes them.
    void CreateWindowFrame();
    void CreateEdits(const TProjectDetails &details);
    void CreateCommands();
    void SetTabOrder();
    void ConnectHandlers();
    void LayOut();
};
