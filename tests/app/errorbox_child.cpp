// Plots a bad table in the real window and answers the error box with Cancel:
// the process must end there, with exit code 0. What the box showed is
// printed first, so the test knows the box it ended on.
#include "ModalAnswer.h"
#include "TForm1.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc < 2)
        return 2;
    TForm1 form;
    Form1 = &form;
    form.show();
    auto dialog = ModalAnswer::chooseFile(QString::fromLocal8Bit(argv[1]));
    auto box = ModalAnswer::pressInMessageBox(QMessageBox::Cancel);
    box->seeBox = [](QMessageBox *shown) {
        std::printf("box \"%s\" shows:\n%s\n", qPrintable(shown->windowTitle()),
                    shown->text().toUtf8().constData());
        std::fflush(stdout);
    };
    form.GetTab1->trigger();
    std::puts("handler returned");
    return 3;
}
