/*
 * Builds the main window, points the global Form1 at it and runs the event loop.
 */
#include "TForm1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TForm1 form;
    Form1 = &form;
    application.setWindowIcon(form.windowIcon()); // the task bar's icon too
    form.show();
    application.exec();
    return 0;
}
