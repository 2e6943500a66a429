#include "ui/Application.h"

#include "ui/ErrorDisplay.h"
#include "ui/QtTranslation.h"
#include "ui/UAbout.h"
#include "ui/UMain.h"
#include "ui/WindowStyle.h"

#include <QApplication>
#include <QIcon>

TApplicationForms::TApplicationForms() : mainForm_(std::make_unique<TFMorvalet>())
{
    FMorvalet = mainForm_.get();
    try {
        aboutForm_ = std::make_unique<TFAbout>(FMorvalet);
    } catch (...) {
        FMorvalet = nullptr;
        throw;
    }
    FAbout = aboutForm_.get();
}

TApplicationForms::~TApplicationForms()
{
    FAbout = nullptr;
    aboutForm_.reset();
    FMorvalet = nullptr;
    mainForm_.reset();
}

int RunApplication()
{
    RunGuarded([] {
        const TQtTranslation qtTexts;
        QApplication::setWindowIcon(ApplicationIcon());
        const TApplicationForms forms;
        FMorvalet->show();
        QApplication::exec();
    });
    return 0;
}
