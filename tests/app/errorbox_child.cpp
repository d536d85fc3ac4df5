// Plots a bad table in the real window and answers the error box with Cancel:
// the process must end there, with exit code 0. What the box showed is
// printed first, so the test knows the box it ended on. With --open FILE...
// the window takes the files as from its command line, not from "Hämta Tabell".
#include "ModalAnswer.h"
#include "TForm1.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty())
        return 2;
    TForm1 form;
    Form1 = &form;
    form.show();
    auto box = ModalAnswer::pressInMessageBox(QMessageBox::Cancel);
    box->seeBox = [](QMessageBox *shown) {
        std::printf("box \"%s\" shows:\n%s\n", qPrintable(shown->windowTitle()),
                    shown->text().toUtf8().constData());
        std::fflush(stdout);
    };
    if (args.first() == QLatin1String("--open")) {
        form.OpenFiles(args.mid(1));
    } else {
        auto dialog = ModalAnswer::chooseFile(args.first());
        form.GetTab1->trigger();
    }
    std::puts("handler returned");
    return 3;
}
