// Test support on Windows: another program that holds a file open for a while,
// as a virus scanner, the search indexer or a sync client does.
//   hold_file <path> <milliseconds> <none|delete> <event>
// opens the file sharing nothing but reading (or reading and deletion), sets
// the named event once it holds it, and lets go after the time given.
#include <windows.h>

#include <cstdlib>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 5)
    return 2;
  const DWORD dwShare =
      std::wcscmp(argv[3], L"delete") == 0 ? FILE_SHARE_READ | FILE_SHARE_DELETE : FILE_SHARE_READ;
  const HANDLE hFile = CreateFileW(argv[1], GENERIC_READ, dwShare, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hFile == INVALID_HANDLE_VALUE)
    return 3;
  const HANDLE hEvent = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[4]);
  if (hEvent == nullptr || !SetEvent(hEvent))
    return 4;
  CloseHandle(hEvent);
  Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
  CloseHandle(hFile);
  return 0;
}
