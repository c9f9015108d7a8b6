#pragma once
// One counted reference on an interned cell style handle, for the places
// that keep a handle beside the style cache: the saved state of a row or
// column, the commands of undo and redo. nullptr stands for the workbook's
// default style.

class TgmSpreadSheetCellStyleHandle;

class TgmSpreadSheetStyleHandleRef
{
public:
    explicit TgmSpreadSheetStyleHandleRef(TgmSpreadSheetCellStyleHandle* AHandle = nullptr) { Reset(AHandle); }
    ~TgmSpreadSheetStyleHandleRef() { Reset(nullptr); }
    TgmSpreadSheetStyleHandleRef(const TgmSpreadSheetStyleHandleRef& ASource) { Reset(ASource.FHandle); }
    TgmSpreadSheetStyleHandleRef& operator=(const TgmSpreadSheetStyleHandleRef& ASource)
    {
        Reset(ASource.FHandle);
        return *this;
    }

    TgmSpreadSheetCellStyleHandle* Get() const { return FHandle; }
    // Takes a reference on AHandle and gives the old one back.
    void Reset(TgmSpreadSheetCellStyleHandle* AHandle);

private:
    TgmSpreadSheetCellStyleHandle* FHandle = nullptr;
};
