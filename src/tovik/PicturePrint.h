#pragma once

#include "Errors.h"

#include <QImage>

class QPrinter;

// A print that could not be made: the printer, or the file printed to, would not take it.
class PrintError : public TovikError {
public:
    using TovikError::TovikError;
};

// Prints the picture on one page, from the top-left corner of the page's
// printable area, scaled to that area's width with its proportions kept (a
// picture taller than the page is made smaller, to fit the page's height).
// The printer keeps its page size and orientation. Throws PrintError.
void printPicture(QPrinter &printer, const QImage &image);
