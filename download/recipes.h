// The recipe chain of the install run: one download recipe per catalogue
// name, tried in a fixed order.  The recipes themselves are members of
// Drovalinte (download/recipes.cpp and the files of each recipe kind).
#pragma once

#include <QList>
#include <QString>

class Drovalinte;

namespace recipes {

struct chainentry
{
    QString distribution;           // the catalogue name, compared exactly
    void (Drovalinte::*recipe)();   // the recipe's entry point
};

// The 43 catalogue names with their recipes, in the order they are tried.
const QList<chainentry> &chain();

} // namespace recipes
