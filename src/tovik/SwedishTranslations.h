#pragma once

class QCoreApplication;

// The window speaks Swedish on Qt's own dialogs, boxes and menus too, whatever
// the machine's language: Qt's Swedish catalogue, and over it the program's
// own for what Qt's lacks. Installed once at start-up for the whole
// application, so that every dialog made afterwards speaks Swedish. The
// English texts the window fixes (the file dialogs' titles and picture
// filters, the error box) are set as they are and never looked up, and the
// texts of Qt's errors, which the error box shows, stay English too.
void installSwedishTranslations(QCoreApplication &application);
