/*
 * Starts Qt, shows the one window and returns the event loop's exit code.
 */
#include <QApplication>

#include "app/drovalinte.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Drovalinte window;
    window.show();
    return app.exec();
}
