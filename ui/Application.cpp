#include "ui/Application.h"

#include "ui/ErrorDisplay.h"
#include "ui/QtTranslation.h"
#include "ui/RafterDocument.h"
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

QByteArray FileToOpen(const QByteArrayList &arguments)
{
    bool options = true;
    for (const QByteArray &argument : arguments) {
        if (options && argument == "--")
            options = false;
        else if (!options || !argument.startsWith('-'))
            return argument;
    }
    return QByteArray();
}

int RunApplication(const QByteArrayList &arguments)
{
    RunGuarded([&arguments] {
        const TQtTranslation qtTexts;
        const TApplicationForms forms;
        // Opened before the window is shown, so that it first shows the file, or the message
        // about it first.
        if (const QByteArray file = FileToOpen(arguments); !file.isEmpty())
            FMorvalet->RafterFile->OpenSystemPath(file);
        FMorvalet->show();
        // Set once the window exists on the screen, before it is first drawn: the window system
        // is then sent the icon's sizes once, where a window created with the icon already set
        // sends them twice.
        QApplication::setWindowIcon(ApplicationIcon());
        QApplication::exec();
    });
    return 0;
}
