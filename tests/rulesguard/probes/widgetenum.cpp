// refused: attempt to use poisoned "QTWIDGETSGLOBAL_H"
// A message box's answer: inline, it would link against Qt Core alone.
#include <QtWidgets/QMessageBox>

int yes()
{
    return QMessageBox::Yes;
}
