#include "ui/Application.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The application object has taken Qt's own options out of argv and argc; what is left are the
    // bytes the system passed, which name a file even where they are not UTF-8.
    QByteArrayList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    return RunApplication(arguments);
}
