#pragma once
// What every clipboard format shares: the paste options, the payload
// interface that a format builds on copy and pastes into a sheet, the base
// of the format classes, and the clipboard itself as a service.
//
// The clipboard is reached only through IgmSpreadSheetClipboard: the widget
// side puts the system clipboard behind it, headless code and tests use the
// in-memory one below. Formats are known by a MIME type (their id) and a
// name; the bytes of a format are one block, as a format writes them.
//
// These bases sit with the document core because the worksheet's cell-data
// streams and the native format (one folder up) derive from them; the
// clipboard helper of the sheet view drives them.

#include "platform/Geometry.h"
#include "platform/Set.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/TableView.h"

#include <QByteArray>
#include <QHash>
#include <QPoint>
#include <QString>
#include <memory>
#include <vector>

class QIODevice;
class TgmSpreadSheetContainer;

enum TgmSpreadSheetClipboardPasteOption : quint8 {
    cpoValues,
    cpoFormulas,
    cpoComments,
    cpoNumberFormatting,
    cpoStyles,
    cpoColumnWidths,
    cpoSkipBlanks
};
using TgmSpreadSheetClipboardPasteOptions = TuiSet<TgmSpreadSheetClipboardPasteOption, 8>;

// The plain paste: everything but column widths and skipping blanks.
constexpr TgmSpreadSheetClipboardPasteOptions gmSpreadSheetPasteOptionsDefault{
    cpoValues, cpoFormulas, cpoComments, cpoNumberFormatting, cpoStyles};
// Any other set of options makes a paste a paste special.
inline bool gmSpreadSheetIsPasteSpecial(TgmSpreadSheetClipboardPasteOptions AOptions)
{
    return AOptions.Mask() != gmSpreadSheetPasteOptionsDefault.Mask();
}

// The clipboard as a service. Writes are batched: Open starts a batch,
// Clear and SetData fill it, Close publishes it (so that other programs
// see every format of one copy at once).
class IgmSpreadSheetClipboard
{
public:
    virtual ~IgmSpreadSheetClipboard() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
    // Empties the clipboard (inside a batch: the batch).
    virtual void Clear() = 0;
    virtual bool HasFormat(const QString& AFormatID) const = 0;
    // The bytes of a format; empty when the format is absent.
    virtual QByteArray GetData(const QString& AFormatID) const = 0;
    virtual void SetData(const QString& AFormatID, const QByteArray& AData) = 0;
    // Whether what the clipboard holds was put there by this program's
    // control (its own copy), as opposed to another program.
    virtual bool OwnsClipboard() const = 0;
};

// A clipboard of this process only: for headless use and tests.
class TgmSpreadSheetMemoryClipboard : public IgmSpreadSheetClipboard
{
public:
    void Open() override;
    void Close() override;
    void Clear() override;
    bool HasFormat(const QString& AFormatID) const override { return FFormats.contains(AFormatID); }
    QByteArray GetData(const QString& AFormatID) const override { return FFormats.value(AFormatID); }
    void SetData(const QString& AFormatID, const QByteArray& AData) override;
    bool OwnsClipboard() const override { return FOwned; }
    // Another program put AData there (the control no longer owns it).
    void SetForeignData(const QString& AFormatID, const QByteArray& AData);
    // How many batches were published (each a change of the clipboard).
    int ChangeCount() const { return FChangeCount; }

private:
    QHash<QString, QByteArray> FFormats;
    QHash<QString, QByteArray> FPending;
    int FOpenCount = 0;
    bool FPendingChanged = false;
    bool FOwned = false;
    int FChangeCount = 0;
};

// The payload of one format, built on copy or read from the clipboard.
class IgmSpreadSheetClipboardData
{
public:
    virtual ~IgmSpreadSheetClipboardData() = default;
    virtual TgmSpreadSheetClipboardCopyMode GetMode() const = 0;
    // The identifier (GUID) of the sheet the data came from.
    virtual QString GetViewID() const = 0;
    // Puts the data into AView with its top-left cell at ADestPoint (X
    // column, Y row).
    virtual void Paste(TgmSpreadSheetTableView& AView, const QPoint& ADestPoint,
                       TgmSpreadSheetClipboardPasteOptions AOptions) = 0;
};
using TgmSpreadSheetClipboardDataRef = std::shared_ptr<IgmSpreadSheetClipboardData>;

class TgmSpreadSheetCustomClipboardData : public IgmSpreadSheetClipboardData
{
public:
    TgmSpreadSheetClipboardCopyMode GetMode() const override { return FMode; }
    QString GetViewID() const override { return FViewID; }

protected:
    TgmSpreadSheetClipboardCopyMode FMode = ccmNone;
    QString FViewID;
};

// A clipboard format. Formats are stateless: one instance each, registered
// at start-up as the file formats are; the clipboard helper enumerates them
// in the order of registration.
class TgmSpreadSheetCustomClipboardFormat
{
public:
    virtual ~TgmSpreadSheetCustomClipboardFormat() = default;
    void Register() const;
    void Unregister() const;
    // The format's data for an area of AView, or for a floating object
    // when AContainer is given; nullptr when the format has nothing to offer.
    virtual TgmSpreadSheetClipboardDataRef Build(const TRect& AArea, TgmSpreadSheetContainer* AContainer,
                                                 TgmSpreadSheetTableView& AView,
                                                 TgmSpreadSheetClipboardCopyMode AMode) const
    {
        return nullptr;
    }
    bool CanLoadFromClipboard(const IgmSpreadSheetClipboard& AClipboard) const;
    // The name the clipboard knows the format by; empty for standard ones.
    virtual QString GetDescription() const { return QString(); }
    // The MIME type the format travels under; empty in the base.
    virtual QString GetFormatID() const { return QString(); }
    virtual bool IsPasteOptionsSupported() const { return false; }
    // nullptr unless the format is on the clipboard and its bytes load.
    TgmSpreadSheetClipboardDataRef LoadFromClipboard(const IgmSpreadSheetClipboard& AClipboard) const;
    virtual TgmSpreadSheetClipboardDataRef LoadFromStream(QIODevice& AStream) const { return nullptr; }
    // Puts what SaveToStream writes on the clipboard; nothing when it wrote
    // no byte.
    void SaveToClipboard(IgmSpreadSheetClipboard& AClipboard, const IgmSpreadSheetClipboardData& AData) const;
    virtual void SaveToStream(QIODevice& AStream, const IgmSpreadSheetClipboardData& AData) const {}

protected:
    // The bytes the system clipboard gets: SaveToStream's, unless the
    // format travels there in another layout.
    virtual void SaveToClipboardStream(QIODevice& AStream, const IgmSpreadSheetClipboardData& AData) const
    {
        SaveToStream(AStream, AData);
    }
};

// The clipboard formats of this process in the order of registration, which
// is the order of writing on copy and of preference on paste.
class TgmSpreadSheetClipboardFormatsRepository
{
public:
    TgmSpreadSheetClipboardFormatsRepository() = default;
    TgmSpreadSheetClipboardFormatsRepository(const TgmSpreadSheetClipboardFormatsRepository&) = delete;
    TgmSpreadSheetClipboardFormatsRepository& operator=(const TgmSpreadSheetClipboardFormatsRepository&) = delete;

    // Appends a format (once); removes it.
    void Register(const TgmSpreadSheetCustomClipboardFormat* AFormat);
    void Unregister(const TgmSpreadSheetCustomClipboardFormat* AFormat);

    int Count() const { return int(FList.size()); }
    // By position; raises EuiArgumentOutOfRange outside the list.
    const TgmSpreadSheetCustomClipboardFormat& Items(int AIndex) const;

private:
    std::vector<const TgmSpreadSheetCustomClipboardFormat*> FList;
};

// The registry of this process, empty until the formats register.
TgmSpreadSheetClipboardFormatsRepository* gmSpreadSheetClipboardFormatsRepository();
