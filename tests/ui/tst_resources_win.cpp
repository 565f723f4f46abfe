// tolvan.exe as Windows sees it: the application icon MAINICON at every size a window list or the desktop
// asks for, and the version information.
#include <QtTest>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// The pointer refers to the buffer of s itself, so it is valid only while s lives and is
// unchanged. A temporary passed in lasts until the end of the full expression, which is enough for
// a call but not for keeping the result.
const wchar_t *Wide(const QString &s)
{
    return reinterpret_cast<const wchar_t *>(s.utf16());
}

#pragma pack(push, 2)
// Packed to 2 bytes, an entry takes 14 bytes, the stride of the resource data. With default
// alignment the DWORD would pad it to 16, and every entry after the first would be read from the
// wrong place.
struct GroupIconEntry
{
    // A byte cannot hold 256, so 0 stands for that size.
    BYTE width;
    BYTE height;
    BYTE colours;
    BYTE reserved;
    WORD planes;
    WORD bitsPerPixel;
    DWORD bytes;
    WORD id;
};
struct GroupIconHeader
{
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

} // namespace

class TestResourcesWin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void mainIcon_everySize();
    void mainIcon_loadsAtSize_data();
    void mainIcon_loadsAtSize();
    void versionInformation();

private:
    const QString m_exe = QStringLiteral(TOLVAN_EXE);
    // Null until initTestCase has loaded the file; the icon tests read their resources through it.
    HMODULE m_module = nullptr;
};

void TestResourcesWin::initTestCase()
{
    // Mapped for its resources only: none of the program's code runs.
    m_module = LoadLibraryExW(Wide(QDir::toNativeSeparators(m_exe)), nullptr,
                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY2(m_module, qPrintable(m_exe));
}

void TestResourcesWin::cleanupTestCase()
{
    // Qt Test calls this even when initTestCase failed, and then the handle is still null.
    if (m_module)
        FreeLibrary(m_module);
}

void TestResourcesWin::mainIcon_everySize()
{
    HRSRC group = FindResourceW(m_module, L"MAINICON", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    QVERIFY(group);
    // LockResource gives a pointer into the mapped module: nothing to free, but not to be used
    // after FreeLibrary.
    const auto *header = static_cast<const GroupIconHeader *>(LockResource(LoadResource(m_module, group)));
    QVERIFY(header);
    QCOMPARE(header->type, WORD(1));
    // Checked before any entry is read: five images need 6 + 5 * 14 = 76 bytes.
    QVERIFY(SizeofResource(m_module, group) >= sizeof(GroupIconHeader) + header->count * sizeof(GroupIconEntry));

    QList<int> sizes;
    const auto *entries = reinterpret_cast<const GroupIconEntry *>(header + 1);
    for (int i = 0; i < header->count; ++i) {
        const GroupIconEntry &e = entries[i];
        QCOMPARE(e.width, e.height);
        sizes << (e.width == 0 ? 256 : e.width);
        // Each image is there, with the size the directory gives.
        HRSRC image = FindResourceW(m_module, MAKEINTRESOURCEW(e.id), MAKEINTRESOURCEW(3)); // RT_ICON
        QVERIFY(image);
        QCOMPARE(SizeofResource(m_module, image), e.bytes);
    }
    // The order in the directory does not matter, but a duplicate or additional size makes the
    // lists differ.
    std::sort(sizes.begin(), sizes.end());
    QCOMPARE(sizes, QList<int>({16, 24, 32, 48, 256}));
}

void TestResourcesWin::mainIcon_loadsAtSize_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 24, 32, 48, 256})
        QTest::addRow("%d", size) << size;
}

void TestResourcesWin::mainIcon_loadsAtSize()
{
    // Windows itself decodes the image it picks for a size.
    QFETCH(int, size);
    // Loaded without LR_SHARED, so the icon belongs to the test and is destroyed below.
    HICON icon = static_cast<HICON>(LoadImageW(m_module, L"MAINICON", IMAGE_ICON, size, size, 0));
    QVERIFY(icon);
    ICONINFO info = {};
    // GetIconInfo creates both bitmaps for the caller, who must delete them apart from the icon.
    QVERIFY(GetIconInfo(icon, &info));
    BITMAP colour = {};
    QVERIFY(info.hbmColor && GetObjectW(info.hbmColor, sizeof colour, &colour));
    QCOMPARE(int(colour.bmWidth), size);
    QCOMPARE(int(colour.bmHeight), size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

void TestResourcesWin::versionInformation()
{
    DWORD handle = 0;
    const DWORD bytes = GetFileVersionInfoSizeW(Wide(QDir::toNativeSeparators(m_exe)), &handle);
    QVERIFY(bytes > 0);
    QByteArray data(int(bytes), '\0');
    QVERIFY(GetFileVersionInfoW(Wide(QDir::toNativeSeparators(m_exe)), 0, bytes, data.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    // The result points into data, so it is not freed and data must outlive it.
    QVERIFY(VerQueryValueW(data.constData(), L"\\", reinterpret_cast<void **>(&fixed), &length) && fixed);
    QCOMPARE(fixed->dwSignature, DWORD(0xFEEF04BD));
    // MAKELONG takes the low word first: MAKELONG(4, 1) is 0x00010004, major version in the high
    // word.
    QCOMPARE(fixed->dwFileVersionMS, DWORD(MAKELONG(4, 1)));  // 1.4
    QCOMPARE(fixed->dwFileVersionLS, DWORD(MAKELONG(14, 0))); // .0.14
    QCOMPARE(fixed->dwFileType, DWORD(VFT_APP));

    struct Translation
    {
        WORD language;
        WORD codePage;
    } *translation = nullptr;
    QVERIFY(VerQueryValueW(data.constData(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation),
                           &length) &&
            length >= sizeof(Translation));
    // Both numbers become four hex digits, zero-padded: 0x0409 and 0x04B0 would give "040904b0".
    // The first translation listed is the one used.
    const QString block = QStringLiteral("\\StringFileInfo\\%1%2\\")
                              .arg(translation->language, 4, 16, QLatin1Char('0'))
                              .arg(translation->codePage, 4, 16, QLatin1Char('0'));
    // A missing value comes back as a visible text, so the comparison fails and shows it instead
    // of reading through null.
    const auto text = [&](const char *name) {
        wchar_t *value = nullptr;
        UINT chars = 0;
        const QString path = block + QString::fromLatin1(name);
        if (!VerQueryValueW(data.constData(), Wide(path), reinterpret_cast<void **>(&value), &chars) || !value)
            return QStringLiteral("<missing>");
        return QString::fromWCharArray(value);
    };
    QCOMPARE(text("FileVersion"), QStringLiteral("1.4.0.14"));
    QCOMPARE(text("ProductVersion"), QStringLiteral("1.4"));
    QCOMPARE(text("FileDescription"), QStringLiteral("Pionowe opisy do komunikatorów"));
    QCOMPARE(text("ProductName"), QStringLiteral("Tolvan"));
}

QTEST_GUILESS_MAIN(TestResourcesWin)
#include "tst_resources_win.moc"
