#include "AppIcon.h"
#include "TForm1.h"

#include <QApplication>
#include <QPixmap>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QPixmap icon;
    icon.loadFromData(applicationIconFile(), "ICO");
    application.setWindowIcon(icon);
    TForm1 form;
    Form1 = &form;
    form.show();
    application.exec();
    return 0;
}
