// refused: attempt to use poisoned "QTWIDGETSGLOBAL_H"
// A widget header, found through Qt Core's include directory.
#include <QtWidgets/QWidget>

bool hidden(const QWidget &widget)
{
    return widget.isHidden();
}
