// The Win32 side of the console window: its class, painting, scroll bars and
// keyboard, and the servicing of its messages while the program writes or
// waits. The screen and keystroke rules live in screen.cc and key_queue.cc.
#include "platform/win32/console_window.h"

#include <windows.h>

#include <cstdio>

#include "platform/win32/clipboard.h"
#include "platform/win32/key_queue.h"
#include "platform/win32/screen.h"

namespace {

constexpr char kWindowClassName[] = "KestrixConsole";
constexpr int kBreakOffExitCode = 255;
constexpr unsigned char kCtrlC = 3;

// The program file's path, as the title buffer of the window holds it.
constexpr DWORD kTitleSize = 80;

enum class WindowState {
  kNotOpen,   // Nothing written or waited for yet.
  kRunning,   // The run goes on: a break-off or a close ends it with 255.
  kInactive,  // The run has ended: the window waits to be closed.
};

// Everything about the one window of a run.
struct ConsoleWindow {
  WindowState state;
  HWND handle;
  HFONT font;
  int characterWidth;
  int characterHeight;
  int clientColumns;  // Whole character cells that the client area shows.
  int clientRows;
  int originColumn;  // The screen cell shown at the top left of the client area.
  int originRow;
  bool waitingForKey;
  bool breakOffRequested;  // Ctrl+C, Ctrl+Break or a close during the run.
  char title[kTitleSize];
};

ConsoleWindow window;
Screen screen;
KeyQueue keys;

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

void UpdateScrollBars() {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  // The bars stay visible, disabled, when the whole screen fits.
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  info.nMax = kScreenColumns - 1;
  info.nPage = static_cast<UINT>(window.clientColumns);
  info.nPos = window.originColumn;
  SetScrollInfo(window.handle, SB_HORZ, &info, TRUE);
  info.nMax = kScreenRows - 1;
  info.nPage = static_cast<UINT>(window.clientRows);
  info.nPos = window.originRow;
  SetScrollInfo(window.handle, SB_VERT, &info, TRUE);
}

// Shows the screen from another cell at the top left, within the screen's bounds.
void ScrollTo(int column, int row) {
  column =
      Clamp(column, 0,
            kScreenColumns - window.clientColumns > 0 ? kScreenColumns - window.clientColumns : 0);
  row = Clamp(row, 0, kScreenRows - window.clientRows > 0 ? kScreenRows - window.clientRows : 0);
  if (column == window.originColumn && row == window.originRow) return;
  window.originColumn = column;
  window.originRow = row;
  UpdateScrollBars();
  InvalidateRect(window.handle, nullptr, TRUE);
}

// Scrolls just enough that the cursor's cell is in view.
void ScrollToCursor() {
  int column = window.originColumn;
  int row = window.originRow;
  if (screen.cursorColumn < column) column = screen.cursorColumn;
  if (screen.cursorColumn >= column + window.clientColumns) {
    column = screen.cursorColumn - window.clientColumns + 1;
  }
  if (screen.cursorRow < row) row = screen.cursorRow;
  if (screen.cursorRow >= row + window.clientRows) row = screen.cursorRow - window.clientRows + 1;
  ScrollTo(column, row);
}

// The caret marks the cursor while the program waits for a key in the focused window.
void PlaceCaret() {
  SetCaretPos((screen.cursorColumn - window.originColumn) * window.characterWidth,
              (screen.cursorRow - window.originRow + 1) * window.characterHeight - 2);
}

void ShowCaretIfWaiting() {
  if (!window.waitingForKey || GetFocus() != window.handle) return;
  CreateCaret(window.handle, nullptr, window.characterWidth, 2);
  PlaceCaret();
  ShowCaret(window.handle);
}

void Paint() {
  PAINTSTRUCT paint;
  HDC context = BeginPaint(window.handle, &paint);
  HGDIOBJ oldFont = SelectObject(context, window.font);
  SetTextColor(context, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(context, GetSysColor(COLOR_WINDOW));
  int firstRow = window.originRow + paint.rcPaint.top / window.characterHeight;
  int endRow = window.originRow +
               (paint.rcPaint.bottom + window.characterHeight - 1) / window.characterHeight;
  if (endRow > kScreenRows) endRow = kScreenRows;
  for (int row = firstRow; row < endRow; ++row) {
    TextOutA(context, -window.originColumn * window.characterWidth,
             (row - window.originRow) * window.characterHeight, screen.cells[row], kScreenColumns);
  }
  SelectObject(context, oldFont);
  EndPaint(window.handle, &paint);
}

void Resize(int width, int height) {
  window.clientColumns = width / window.characterWidth;
  window.clientRows = height / window.characterHeight;
  UpdateScrollBars();
  ScrollTo(window.originColumn, window.originRow);
}

// The new origin along one scroll bar for a scroll bar request.
int ScrollTarget(int origin, int page, int code, int thumb) {
  switch (code) {
    case SB_LINEUP:
      return origin - 1;
    case SB_LINEDOWN:
      return origin + 1;
    case SB_PAGEUP:
      return origin - (page > 1 ? page : 1);
    case SB_PAGEDOWN:
      return origin + (page > 1 ? page : 1);
    case SB_TOP:
      return 0;
    case SB_BOTTOM:
      return kScreenColumns;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return thumb;
    default:
      return origin;
  }
}

LRESULT CALLBACK HandleMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SIZE:
      Resize(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_HSCROLL:
      ScrollTo(ScrollTarget(window.originColumn, window.clientColumns, LOWORD(wParam),
                            static_cast<short>(HIWORD(wParam))),
               window.originRow);
      return 0;
    case WM_VSCROLL:
      ScrollTo(window.originColumn,
               ScrollTarget(window.originRow, window.clientRows, LOWORD(wParam),
                            static_cast<short>(HIWORD(wParam))));
      return 0;
    case WM_CHAR:
      if (window.state != WindowState::kRunning) return 0;
      if (wParam == kCtrlC) {
        window.breakOffRequested = true;
      } else {
        // A keystroke beyond the queue's room is lost.
        (void)PushKey(keys, static_cast<unsigned char>(wParam));
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_CANCEL && window.state == WindowState::kRunning) {
        window.breakOffRequested = true;
      } else if (wParam == VK_INSERT && GetKeyState(VK_CONTROL) < 0) {
        CopyScreenToClipboard(handle, screen);
      }
      return 0;
    case WM_SETFOCUS:
      ShowCaretIfWaiting();
      return 0;
    case WM_KILLFOCUS:
      if (window.waitingForKey) DestroyCaret();
      return 0;
    case WM_CLOSE:
      if (window.state == WindowState::kRunning) {
        window.breakOffRequested = true;
      } else {
        DestroyWindow(handle);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(handle, message, wParam, lParam);
  }
}

void OpenWindow() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = HandleMessage;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kWindowClassName;
  RegisterClassA(&windowClass);

  window.font = static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT));
  HDC context = GetDC(nullptr);
  HGDIOBJ oldFont = SelectObject(context, window.font);
  TEXTMETRICA metrics;
  GetTextMetricsA(context, &metrics);
  SelectObject(context, oldFont);
  ReleaseDC(nullptr, context);
  window.characterWidth = metrics.tmAveCharWidth > 0 ? metrics.tmAveCharWidth : 8;
  window.characterHeight = metrics.tmHeight > 0 ? metrics.tmHeight : 16;

  ClearScreen(screen);
  ClearKeys(keys);
  window.state = WindowState::kRunning;
  window.handle = CreateWindowA(
      kWindowClassName, window.title, WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL, CW_USEDEFAULT,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  if (window.handle == nullptr) ExitProcess(kBreakOffExitCode);
  ShowWindow(window.handle, SW_SHOWDEFAULT);
  UpdateWindow(window.handle);
}

void OpenWindowIfNotOpen() {
  if (window.state == WindowState::kNotOpen) OpenWindow();
}

// Handles every message waiting, without waiting for more, and ends the run
// when the user broke it off.
void ServiceWindow() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  if (window.breakOffRequested) ExitProcess(kBreakOffExitCode);
}

}  // namespace

void PrepareConsoleWindow() {
  GetModuleFileNameA(nullptr, window.title, kTitleSize);
  // A cut path is not always terminated.
  window.title[kTitleSize - 1] = '\0';
}

void ShowText(std::string_view text) {
  OpenWindowIfNotOpen();
  ScreenChange change = NoScreenChange();
  for (char character : text) PutCharacter(screen, static_cast<unsigned char>(character), change);
  if (change.beep) MessageBeep(0xFFFFFFFF);
  if (change.scrolled) {
    InvalidateRect(window.handle, nullptr, TRUE);
  } else if (change.firstRow <= change.lastRow) {
    RECT rows{0, (change.firstRow - window.originRow) * window.characterHeight,
              window.clientColumns * window.characterWidth + window.characterWidth,
              (change.lastRow - window.originRow + 1) * window.characterHeight};
    InvalidateRect(window.handle, &rows, FALSE);
  }
  ScrollToCursor();
  ServiceWindow();
  UpdateWindow(window.handle);
}

unsigned char WaitForKey() {
  OpenWindowIfNotOpen();
  ScrollToCursor();
  ServiceWindow();
  unsigned char key;
  if (PopKey(keys, &key)) return key;
  window.waitingForKey = true;
  ShowCaretIfWaiting();
  while (!PopKey(keys, &key)) {
    WaitMessage();
    ServiceWindow();
  }
  window.waitingForKey = false;
  DestroyCaret();
  return key;
}

void KeepInactiveWindow() {
  if (window.state == WindowState::kNotOpen) return;
  window.state = WindowState::kInactive;
  char inactiveTitle[kTitleSize + 16];
  std::snprintf(inactiveTitle, sizeof inactiveTitle, "(Inactive %s)", window.title);
  SetWindowTextA(window.handle, inactiveTitle);
  EnableMenuItem(GetSystemMenu(window.handle, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}
