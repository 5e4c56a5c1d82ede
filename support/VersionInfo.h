#pragma once

#include <QByteArray>
#include <QString>

// The fixed file information of a version record: major.minor in
// dwFileVersionMS (high and low 16 bits), release.build in dwFileVersionLS.
struct TFixedFileInfo
{
    quint32 dwSignature;
    quint32 dwStrucVersion;
    quint32 dwFileVersionMS;
    quint32 dwFileVersionLS;
    quint32 dwProductVersionMS;
    quint32 dwProductVersionLS;
    quint32 dwFileFlagsMask;
    quint32 dwFileFlags;
    quint32 dwFileOS;
    quint32 dwFileType;
    quint32 dwFileSubtype;
    quint32 dwFileDateMS;
    quint32 dwFileDateLS;
};

// The record the build places in the executable's ".sorv_version" section.
struct TVersionRecord
{
    char Magic[8]; // "SORVVER" and a zero
    quint32 Size;  // sizeof(TVersionRecord)
    quint32 Reserved;
    TFixedFileInfo Fixed;
};
constexpr char kVersionMagic[8] = {'S', 'O', 'R', 'V', 'V', 'E', 'R', '\0'};
constexpr quint32 kFixedFileInfoSignature = 0xFEEF04BD;
constexpr const char *kVersionSectionName = ".sorv_version";

// This program's own record (resources/VersionResource.cpp; the link keeps it
// in every executable that links the program's library).
extern "C" const TVersionRecord SorvVersionRecord;

struct TFileVersion
{
    quint32 MS = 0;
    quint32 LS = 0;
};

// Reads the version record that the build stores in an executable file (an ELF
// section of its own). A file without one, a missing or unreadable file leave
// FLoaded false and FDataSize 0.
class TVersionInfo
{
public:
    explicit TVersionInfo(const QString &FileName);

    void ReadVersionData();
    // The fixed record inside FData; nullptr when not FLoaded.
    const TFixedFileInfo *FixedInfo() const;
    // Only meaningful when FLoaded.
    TFileVersion FileVersion() const;

    QString FPath;
    bool FLoaded = false;
    quint32 FDataSize = 0;
    QByteArray FData;
    quint32 FInfoHandle = 0; // file offset of the version record (0 when none)
};

// "1.03.000" for file version 1.3.0.0: major, minor with at least two digits,
// build with at least three; the release number is not shown.
QString FormatFileVersion(const TFileVersion &Version);
// "Version " followed by the numbers, or "Version " alone when not loaded.
QString VersionText(const TVersionInfo &Info);
