/*
 * Checks which texts are turned into URLs and which of these are handed on for opening. The two
 * table-driven tests only build URLs and compare them with the expected form, so nothing is opened
 * there. The last test puts a recording function in place of the real opener, asks for three
 * addresses and compares what arrived. The opener is set by a static call and so is shared by the
 * whole process.
 */
#include <platform/system/UrlOpener.h>

#include <QtTest>

class tst_UrlOpener : public QObject
{
    Q_OBJECT

private slots:
    void mailUrl_data();
    void mailUrl();
    void webUrl_data();
    void webUrl();
    void openerSeesOnlyAllowedUrls();
};

void tst_UrlOpener::mailUrl_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("url");
    QTest::newRow("plain") << "sales@example.com" << QByteArray("mailto:sales@example.com");
    QTest::newRow("empty") << "" << QByteArray("mailto:");
    QTest::newRow("blanks around") << "  a@b.cn " << QByteArray("mailto:a@b.cn");
    // The characters ?, = and & must come out as %3F, %3D and %26, so that the whole text stays
    // one address and adds no cc or body field.
    QTest::newRow("header smuggled") << "a@b.cn?cc=x@y.z&body=hi" << QByteArray("mailto:a@b.cn%3Fcc%3Dx@y.z%26body%3Dhi");
    QTest::newRow("second recipient") << "a@b.cn,c@d.cn" << QByteArray("mailto:a@b.cn%2Cc@d.cn");
    QTest::newRow("chinese") << "王@例子.cn" << QByteArray("mailto:%E7%8E%8B@%E4%BE%8B%E5%AD%90.cn");
}

void tst_UrlOpener::mailUrl()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, url);
    const QUrl mail = Vel::UrlOpener::mailUrl(address);
    QVERIFY(mail.isValid());
    QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
    QCOMPARE(mail.toEncoded(), url);
}

void tst_UrlOpener::webUrl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url"); // empty: nothing is opened
    QTest::newRow("bare host") << "www.example.com" << "http://www.example.com";
    QTest::newRow("host and path") << "example.com/about?a=1" << "http://example.com/about?a=1";
    // A colon can also end a scheme, so example.com must not be taken for one: 8080 has to stay
    // the port.
    QTest::newRow("host and port") << "example.com:8080/x" << "http://example.com:8080/x";
    QTest::newRow("http") << "http://example.com" << "http://example.com";
    QTest::newRow("https any case") << "HTTPS://example.com/a" << "https://example.com/a";
    QTest::newRow("blanks around") << "  www.example.com  " << "http://www.example.com";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank") << "   " << "";
    QTest::newRow("file") << "file:///etc/passwd" << "";
    QTest::newRow("javascript") << "javascript:alert(1)" << "";
    QTest::newRow("ftp") << "ftp://example.com" << "";
    QTest::newRow("mailto") << "mailto:a@b.cn" << "";
    QTest::newRow("no host") << "http://" << "";
}

void tst_UrlOpener::webUrl()
{
    QFETCH(QString, text);
    QFETCH(QString, url);
    const QUrl web = Vel::UrlOpener::webUrl(text);
    // An invalid QUrl is mapped to an empty string, which is how the table marks a refused text.
    QCOMPARE(web.isValid() ? web.toString() : QString(), url);
}

void tst_UrlOpener::openerSeesOnlyAllowedUrls()
{
    QList<QUrl> opened;
    Vel::UrlOpener::setOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    QVERIFY(Vel::UrlOpener::openWeb(QStringLiteral("www.example.com")));
    QVERIFY(!Vel::UrlOpener::openWeb(QStringLiteral("file:///bin/sh")));
    QVERIFY(Vel::UrlOpener::openMail(QString()));
    // The recording function holds a reference to the local list, so it is dropped before the list
    // goes out of scope.
    Vel::UrlOpener::setOpener({});
    QCOMPARE(opened, (QList<QUrl>{QUrl(QStringLiteral("http://www.example.com")), QUrl(QStringLiteral("mailto:"))}));
}

QTEST_GUILESS_MAIN(tst_UrlOpener)
#include "tst_urlopener.moc"
