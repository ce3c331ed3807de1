// Small Qt Test suites whose runs end in each way ctest must tell apart:
// every test function skipped, some skipped, a skip beside a failure.  The
// first argument names the suite; the rest go to Qt Test.
#include <QCoreApplication>
#include <QTest>

#include <memory>

class AllSkipped : public QObject
{
    Q_OBJECT
private slots:
    void one() { QSKIP("not here"); }
    void two() { QSKIP("not here either"); }
};

class InitSkipped : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QSKIP("nothing to test with"); }
    void one() { QVERIFY(true); }
};

class RowsSkipped : public QObject
{
    Q_OBJECT
private slots:
    void rows_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("a") << 1;
        QTest::newRow("b") << 2;
    }
    void rows() { QSKIP("no row applies"); }
};

class SomeSkipped : public QObject
{
    Q_OBJECT
private slots:
    void one() { QVERIFY(true); }
    void two() { QSKIP("not here"); }
};

class SomeRowsSkipped : public QObject
{
    Q_OBJECT
private slots:
    void rows_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("a") << 1;
        QTest::newRow("b") << 2;
    }
    void rows()
    {
        QFETCH(int, n);
        if (n == 2)
            QSKIP("not for b");
        QCOMPARE(n, 1);
    }
};

// Two passes, as in a suite whose functions all skipped: only the place
// of the skip tells them apart.
class CleanupSkipped : public QObject
{
    Q_OBJECT
private slots:
    void one() { QVERIFY(true); }
    void cleanupTestCase() { QSKIP("nothing to clean"); }
};

class SkipAndFailure : public QObject
{
    Q_OBJECT
private slots:
    void one() { QSKIP("not here"); }
    void two() { QFAIL("broken"); }
};

class InitFails : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QFAIL("broken"); }
    void one() { QSKIP("not reached"); }
};

namespace {

template<typename Suite>
std::unique_ptr<QObject> make()
{
    return std::make_unique<Suite>();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray name(argc > 1 ? argv[1] : "");
    const QList<QPair<QByteArray, std::unique_ptr<QObject> (*)()>> suites{
        {"allskipped", make<AllSkipped>},         {"initskipped", make<InitSkipped>},
        {"rowsskipped", make<RowsSkipped>},       {"someskipped", make<SomeSkipped>},
        {"somerowsskipped", make<SomeRowsSkipped>}, {"cleanupskipped", make<CleanupSkipped>},
        {"skipandfailure", make<SkipAndFailure>}, {"initfails", make<InitFails>},
    };
    for (const auto &suite : suites) {
        if (suite.first == name) {
            const std::unique_ptr<QObject> object = suite.second();
            return QTest::qExec(object.get(), argc - 1, argv + 1);
        }
    }
    qWarning("no suite named %s", name.constData());
    return 2;
}

#include "verdictprobe.moc"
