#pragma once
// The larger pictures and sounds of a browser build are files of their own on the web server,
// fetched the first time the game opens one, so that a first visit downloads only the screens
// it shows. Their list (a line "SIZE PATH" each) comes with the packed assets; each becomes a
// file of the page's file system whose size is known at once and whose bytes are fetched from
// `urlBase` + PATH when it is first read. That read waits for the download (the game reads its
// files without waiting anywhere else), so a slow line shows as a pause in the frames. A
// download that fails reads as an I/O error and tells the page (Module.onDownloadFailed(url,
// why)), which offers to try again.

#include <string>

namespace engine::web {

// Makes the files listed in `index` (a file of the page's file system) under `root`; answers
// how many. A damaged line is skipped, with a line in the console.
int mountLazyFiles(const std::string& index, const std::string& root, const std::string& urlBase);

}  // namespace engine::web
