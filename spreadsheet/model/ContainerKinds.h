#pragma once
// The four kinds of floating object: a shape (rectangle, rounded rectangle or
// ellipse with a fill and an outline), a picture (a shape showing an image
// inside its outline), a text box (a shape with text) and a comment (a text
// box bound to one cell and shown beside it). Each container owns a content
// object whose changes reach it as ccContent.
//
// Records (after the container base record, Containers.h):
//   shape:    shape type (Integer), fill (brush record), pen style
//             (Integer), pen width (Single), pen fill (brush record)
//   picture:  the shape record, crop margins (Rect), RelativeResize
//             (Boolean, record version >= 1), image block (content only)
//   text box: the shape record, AlignHorz, AlignVert (Byte), AutoSize
//             (Boolean), content offsets (Rect), WordWrap (Boolean), font
//             record, then with content: has text (Boolean), text record
//   comment:  the text-box record, the cell (column, row relative to the
//             anchor; -1, -1 for none), Author (WideString)
// Brush record: colour (Cardinal ARGB), style, gradient mode, N, N stops
// (Single offset, Cardinal colour), texture image block. Image block:
// Integer length L, then L bytes of the picture file.
//
// Pictures that Qt cannot decode (EMF, WMF) keep their bytes: they are
// stored and written back as they came and painted as a plain placeholder.

#include "platform/GPBrush.h"
#include "spreadsheet/model/Containers.h"

#include <QByteArray>

class QIODevice;
class TgmSpreadSheetFontHandle;
class TgmSpreadSheetSharedImageHandle;
class TgmSpreadSheetSharedString;

enum TgmSpreadSheetShapeType : quint8 { stRect, stRoundRect, stEllipse };
enum TgmSpreadSheetTextAlignHorz : quint8 { taLeftJustify, taRightJustify, taCenter };
enum TgmSpreadSheetTextAlignVert : quint8 { taAlignTop, taAlignBottom, taVerticalCenter };

// The longest image block read from a stream: the length prefix is checked
// against what the stream still holds before anything is allocated, and no
// picture of a document may pass this size.
constexpr qint64 gmSpreadSheetMaxImageBlockSize = qint64(1) << 30;

// Brush records and image blocks, shared by the container records and the
// clipboard.
void gmSpreadSheetWriteImageBlock(TuiWriter& AWriter, const TgmSmartImage& AImage);
// Raises EgmSpreadSheetReaderError when the length is negative or longer
// than what remains of the stream.
void gmSpreadSheetReadImageBlock(TuiReader& AReader, TgmSmartImage& AImage);
void gmSpreadSheetWriteBrush(TuiWriter& AWriter, const TgmGPBrush& ABrush);
void gmSpreadSheetReadBrush(TuiReader& AReader, TgmGPBrush& ABrush);

class TgmSpreadSheetShape : public TgmSpreadSheetCustomDrawingObject
{
public:
    using TgmSpreadSheetCustomDrawingObject::TgmSpreadSheetCustomDrawingObject;

    const TgmGPBrush& Brush() const { return FBrush; }
    void SetBrush(const TgmGPBrush& AValue);
    const TgmGPPen& Pen() const { return FPen; }
    void SetPen(const TgmGPPen& AValue);
    TgmSpreadSheetShapeType ShapeType() const { return FShapeType; }
    void SetShapeType(TgmSpreadSheetShapeType AValue);
    void Assign(const TgmSpreadSheetShape& ASource);
    // No outline, no fill, a rectangle: a picture prints as its bare image.
    bool IsDefault() const;

    void LoadFromStream(TuiReader& AReader);
    void SaveToStream(TuiWriter& AWriter) const;

private:
    TgmGPBrush FBrush;
    TgmGPPen FPen;
    TgmSpreadSheetShapeType FShapeType = stRect;
};

class TgmSpreadSheetPicture : public TgmSpreadSheetCustomDrawingObject
{
public:
    using TgmSpreadSheetCustomDrawingObject::TgmSpreadSheetCustomDrawingObject;
    ~TgmSpreadSheetPicture() override;

    // Pixels cut from the left, top, right and bottom of the image.
    const TRect& CropMargins() const { return FCropMargins; }
    void SetCropMargins(const TRect& AValue);
    // The interned image; nullptr without one.
    const TgmSmartImage* Image() const;
    // Interns the image in the workbook (an empty one clears).
    void SetImage(const TgmSmartImage* AValue);
    TgmSpreadSheetSharedImageHandle* ImageHandle() const { return FImageHandle; }
    // Holds a reference on AValue (a handle of this workbook's table).
    void SetImageHandle(TgmSpreadSheetSharedImageHandle* AValue);
    bool Empty() const;
    void Assign(const TgmSpreadSheetPicture& ASource);

private:
    TRect FCropMargins;
    TgmSpreadSheetSharedImageHandle* FImageHandle = nullptr;
};

class TgmSpreadSheetCustomTextBox : public TgmSpreadSheetCustomDrawingObject
{
public:
    explicit TgmSpreadSheetCustomTextBox(TgmCustomSpreadSheet* ASpreadSheet);
    ~TgmSpreadSheetCustomTextBox() override;

    TgmSpreadSheetTextAlignHorz AlignHorz() const { return FAlignHorz; }
    void SetAlignHorz(TgmSpreadSheetTextAlignHorz AValue);
    TgmSpreadSheetTextAlignVert AlignVert() const { return FAlignVert; }
    void SetAlignVert(TgmSpreadSheetTextAlignVert AValue);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AValue);
    // Inner margins; a member below 1 is stored as 0.
    const TRect& ContentOffsets() const { return FContentOffsets; }
    void SetContentOffsets(const TRect& AValue);
    // The interned font of the workbook's font table.
    TgmSpreadSheetFontHandle* Font() const { return FFont; }
    void SetFont(TgmSpreadSheetFontHandle* AValue);
    TgmSpreadSheetSharedString* Text() const { return FText; }
    void SetText(TgmSpreadSheetSharedString* AValue);
    QString TextAsString() const;
    void SetTextAsString(const QString& AValue);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool AValue);
    bool IsEmpty() const { return TextAsString().isEmpty(); }
    void Assign(const TgmSpreadSheetCustomTextBox& ASource);

    void LoadFromStream(TuiReader& AReader, bool AContent);
    void SaveToStream(TuiWriter& AWriter, bool AContent) const;

private:
    TgmSpreadSheetTextAlignHorz FAlignHorz = taLeftJustify;
    TgmSpreadSheetTextAlignVert FAlignVert = taAlignTop;
    bool FAutoSize = false;
    TRect FContentOffsets;
    TgmSpreadSheetFontHandle* FFont = nullptr;
    TgmSpreadSheetSharedString* FText = nullptr;
    bool FWordWrap = false;
};

class TgmSpreadSheetShapeContainer : public TgmSpreadSheetContainer
{
public:
    using TgmSpreadSheetContainer::TgmSpreadSheetContainer;
    static const TgmSpreadSheetContainerClass& Class();
    const TgmSpreadSheetContainerClass& GetClass() const override { return Class(); }
    void CreateSubClasses() override;

    TgmSpreadSheetShape* Shape() const { return FShape.get(); }
    void SetShape(const TgmSpreadSheetShape& AValue) { FShape->Assign(AValue); }

    void SaveToStream(TuiWriter& AWriter, bool AContent) const override;
    void DoLoadFromStream(TuiReader& AReader, quint16 AVersion, bool AContent) override;

protected:
    void DoAssign(const TgmSpreadSheetContainer& ASource) override;
    // Connects a content object's changes to this container.
    void Connect(TgmSpreadSheetCustomDrawingObject& AObject);

private:
    std::unique_ptr<TgmSpreadSheetShape> FShape;
};

class TgmSpreadSheetPictureContainer : public TgmSpreadSheetShapeContainer
{
public:
    using TgmSpreadSheetShapeContainer::TgmSpreadSheetShapeContainer;
    static const TgmSpreadSheetContainerClass& Class();
    const TgmSpreadSheetContainerClass& GetClass() const override { return Class(); }
    // The picture keeps its aspect under corner handles and resizes
    // relative to its image.
    void CreateSubClasses() override;

    TgmSpreadSheetPicture* Picture() const { return FPicture.get(); }
    void SetPicture(const TgmSpreadSheetPicture& AValue) { FPicture->Assign(AValue); }
    bool RelativeResize() const { return FRelativeResize; }
    void SetRelativeResize(bool AValue) { FRelativeResize = AValue; }

    void SaveToStream(TuiWriter& AWriter, bool AContent) const override;
    void DoLoadFromStream(TuiReader& AReader, quint16 AVersion, bool AContent) override;

protected:
    void DoAssign(const TgmSpreadSheetContainer& ASource) override;

private:
    std::unique_ptr<TgmSpreadSheetPicture> FPicture;
    bool FRelativeResize = false;
};

// Text boxes and comments: a text box that may size itself to its text.
class TgmSpreadSheetCustomTextBoxContainer : public TgmSpreadSheetShapeContainer
{
public:
    using TgmSpreadSheetShapeContainer::TgmSpreadSheetShapeContainer;
    void CreateSubClasses() override;

    TgmSpreadSheetCustomTextBox* TextBox() const { return FTextBox.get(); }
    void SetTextBox(const TgmSpreadSheetCustomTextBox& AValue) { FTextBox->Assign(AValue); }

    // Moving keeps AutoSize; any other change of the anchors, other than
    // the auto-size itself, turns it off.
    void Changed(TgmSpreadSheetContainerChanges AChanges) override;
    // Sizes the box to its text at its current width and top-left corner.
    void ApplyAutoSize();
    // The size the text needs at AWidth, margins included.
    QSize CalculateAutoSize(int AWidth) const;
    bool IsAutoSizeLocked() const { return FAutoSizeLockCount > 0; }

    void SaveToStream(TuiWriter& AWriter, bool AContent) const override;
    void DoLoadFromStream(TuiReader& AReader, quint16 AVersion, bool AContent) override;

protected:
    virtual std::unique_ptr<TgmSpreadSheetCustomTextBox> CreateTextBox();
    std::unique_ptr<TgmSpreadSheetContainerCalculator> CreateCalculator() override;
    void DoAssign(const TgmSpreadSheetContainer& ASource) override;
    void DoChanged(TgmSpreadSheetContainerChanges AChanges) override;
    // Whether a move or resize from ACurrent to AProposed keeps AutoSize.
    virtual bool CanKeepAutoSize(const TRect& ACurrent, const TRect& AProposed) const;

    int FAutoSizeLockCount = 0;
    // A record was just read: its anchors already fit its text.
    bool FLoaded = false;

private:
    friend class TgmSpreadSheetCustomTextBoxContainerCalculator;
    std::unique_ptr<TgmSpreadSheetCustomTextBox> FTextBox;
};

class TgmSpreadSheetTextBoxContainer : public TgmSpreadSheetCustomTextBoxContainer
{
public:
    using TgmSpreadSheetCustomTextBoxContainer::TgmSpreadSheetCustomTextBoxContainer;
    static const TgmSpreadSheetContainerClass& Class();
    const TgmSpreadSheetContainerClass& GetClass() const override { return Class(); }

protected:
    // A word-wrapped box keeps AutoSize whatever its new width.
    bool CanKeepAutoSize(const TRect& ACurrent, const TRect& AProposed) const override;
};

class TgmSpreadSheetCommentContainer : public TgmSpreadSheetCustomTextBoxContainer
{
public:
    using TgmSpreadSheetCustomTextBoxContainer::TgmSpreadSheetCustomTextBoxContainer;
    ~TgmSpreadSheetCommentContainer() override;
    static const TgmSpreadSheetContainerClass& Class();
    const TgmSpreadSheetContainerClass& GetClass() const override { return Class(); }
    // Author := the user's display name; text := author, ":" and a line
    // break; tooltip colours.
    void CreateSubClasses() override;

    const QString& Author() const { return FAuthor; }
    void SetAuthor(const QString& AValue) { FAuthor = AValue; }
    TgmSpreadSheetCell* Cell() const { return FCell; }
    // Raises EgmSpreadSheetError for a cell of another sheet and for a cell
    // that already has a comment; the comment then keeps its cell.
    void SetCell(TgmSpreadSheetCell* AValue);

    // Where a new comment for the cell goes: 130 x 75 pixels, 15 pixels
    // right of the cell (of its merged area) and 10 pixels higher.
    static TRect GetDefaultPosition(TgmSpreadSheetCell* ACell);

    bool CanFocusViaKeyboard() const override { return false; }
    bool CanClone() const override { return false; }
    bool SupportsTransform() const override { return false; }
    bool IsCellUsed(const TgmSpreadSheetCell* ACell) const override;
    void BeforeCellRemoved(TgmSpreadSheetCell* ACell) override;

    void SaveToStream(TuiWriter& AWriter, bool AContent) const override;
    void DoLoadFromStream(TuiReader& AReader, quint16 AVersion, bool AContent) override;
    // The clipboard's forms: the cell reference relative to an anchor cell,
    // so that a pasted comment binds to the cell at the same offset.
    void SaveToStream(TuiWriter& AWriter, bool AContent, const QPoint& AAnchor) const;
    void LoadFromStream(TuiReader& AReader, quint16 AVersion, bool AContent, const QPoint& AAnchor);

protected:
    std::unique_ptr<TgmSpreadSheetCustomTextBox> CreateTextBox() override;
    void DoAssign(const TgmSpreadSheetContainer& ASource) override;
    void ApplyParent(TgmSpreadSheetTableView* AParent) override;

private:
    QString FAuthor;
    TgmSpreadSheetCell* FCell = nullptr;
};

// The user's display name for comment authors: the full name of the passwd
// entry (its first comma-separated field) when it has one, else the login.
QString gmSpreadSheetCurrentUserDisplayName();
