/*
 * Shows a modal one-page property sheet for the selected image. The selection is checked and
 * copied under MapLock, then the sheet takes the lock again for its whole run and passes the
 * image's address through the page's lParam to the dialog procedure. The procedure keeps that
 * address as its state and uses it when the button is clicked. The image itself is not copied, so
 * it must outlive the sheet.
 */
#include "dialogs/image_properties_win32.h"

#include <commctrl.h>

#include "dialogs/dialog_helpers_win32.h"
#include "dialogs/image_properties.h"
#include "formats/loader_flags.h"
#include "foundation/cs_lock.h"
#include "model/map_data.h"
#include "platform/win32/guarded_proc.h"
#include "platform/win32/wide_text.h"
#include "platform/wince/property_sheet.h"
#include "resource_ids.h"
#include "shell/shell_services.h"
#include "shell/shell_win32.h"
#include "view/selection.h"

INT_PTR CALLBACK ImagePageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      // For a property page, lparam points to its PROPSHEETPAGE; the image is in that structure's
      // own lParam.
      auto *image = reinterpret_cast<image_t *>(reinterpret_cast<const PROPSHEETPAGEW *>(lparam)->lParam);
      SetDialogState(page, image);
      InitFullScreenDialog(page, IDM_DIALOG_MENU_BAR);
      image_page_t shown;
      LoadImagePage(*image, shown);
      SetItemText(page, IDC_IMAGE_FILE, shown.file_name);
      SetDlgItemPrintf(page, IDC_IMAGE_WIDTH, "%u", static_cast<unsigned>(shown.width));
      SetDlgItemPrintf(page, IDC_IMAGE_HEIGHT, "%u", static_cast<unsigned>(shown.height));
      SetItemText(page, IDC_IMAGE_RESOLUTION, shown.resolution);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDC_IMAGE_SHOW_ON_MAP && HIWORD(wparam) == BN_CLICKED) {
        // The state is null until WM_INITDIALOG has stored the image.
        if (image_t *image = DialogState<image_t>(page)) ShowImageOnMap(image);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

void ImagePropertiesSheet(const selection_item_t &item) {
  if (!item.image) return;
  // Held for the whole modal run; GPS port threads wait for it.
  EnterLock(&MapLock);
  cs_lock guard(&MapLock);
  const DLGTEMPLATE *dialog = LanguageDialogTemplate(IDD_IMAGE_PAGE);
  if (!dialog) return;
  HINSTANCE program = ProgramInstance ? ProgramInstance : GetModuleHandleW(nullptr);
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  // Makes the sheet read pResource as a template in memory instead of a resource name, so the
  // template must stay valid while the sheet runs.
  page.dwFlags = PSP_DLGINDIRECT;
  page.hInstance = program;
  page.pResource = dialog;
  page.pfnDlgProc = GuardedDialogProc<ImagePageProc>;
  page.lParam = reinterpret_cast<LPARAM>(item.image);
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  // PSH_PROPSHEETPAGE says that ppsp points to page structures, not to handles of pages made
  // earlier.
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_MAXIMIZE | PSH_NOCONTEXTHELP;
  header.hwndParent = MainWindow;
  header.hInstance = program;
  header.pszCaption = AsWide(LoadResString(IDS_IMAGE_PROPERTIES));
  header.nPages = 1;
  header.ppsp = &page;
  PropertySheetCe(&header);
}

void ShowSelectedImageProperties() {
  if (LoaderBusy) return;
  selection_item_t item{};
  {
    EnterLock(&MapLock);
    cs_lock guard(&MapLock);
    if (Selection.size() != 1 || !Selection[0].image) return;
    // Copied because the selection may change once this block is left.
    item = Selection[0];
  }
  ImagePropertiesSheet(item);
}
