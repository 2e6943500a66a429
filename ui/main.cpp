#include "ui/Application.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The application object has taken Qt's own options out of the arguments.
    return RunApplication(QApplication::arguments().mid(1));
}
