/*
 * Builds the program's window and checks that construction alone gives it the title Drovalinte.
 */
#include "support/testsupport.h"
#include "app/drovalinte.h"

class TestSkeleton : public QObject
{
    Q_OBJECT
private slots:
    void windowHasItsTitle()
    {
        Drovalinte w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Drovalinte"));
    }
};

DROVALINTE_TEST_MAIN(TestSkeleton, 0)
#include "tst_skeleton.moc"
