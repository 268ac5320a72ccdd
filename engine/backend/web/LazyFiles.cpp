#include "engine/backend/web/LazyFiles.h"

#include <emscripten.h>

namespace engine::web {

namespace {

// A file node of MEMFS whose contents are fetched on first use: MEMFS reads a file's size
// from usedBytes (a stat costs nothing) and its bytes from contents. The page's thread may
// still download synchronously; only text comes back that way, so the bytes travel as the
// characters of a user-defined charset, one byte each.
EM_JS(int, vd_mount_lazy_files, (const char* index, const char* root, const char* base), {
    var list;
    try {
        list = FS.readFile(UTF8ToString(index), {encoding : "utf8"});
    } catch (e) {
        console.warn("Vardelune: no list of the files fetched on demand (" + e + ")");
        return 0;
    }
    var rootPath = UTF8ToString(root), urlBase = UTF8ToString(base), count = 0;
    function fetchBytes(url) {
        var xhr = new XMLHttpRequest(), why = "";
        xhr.open("GET", url, false);
        xhr.overrideMimeType("text/plain; charset=x-user-defined");
        try {
            xhr.send(null);
        } catch (e) {
            why = "the network failed";
        }
        if (why == "" && xhr.status != 200)
            why = "HTTP " + xhr.status + (xhr.statusText ? " " + xhr.statusText : "");
        if (why) {
            console.error("Vardelune: cannot download " + url + ": " + why);
            if (Module.onDownloadFailed)
                Module.onDownloadFailed(url, why);
            throw new FS.ErrnoError(29);  // EIO
        }
        var text = xhr.responseText, bytes = new Uint8Array(text.length);
        for (var i = 0; i < text.length; ++i)
            bytes[i] = text.charCodeAt(i) & 0xff;
        return bytes;
    }
    list.split("\n").forEach(function (line) {
        if (!line)
            return;
        var space = line.indexOf(" ");
        var size = Number(line.slice(0, space)), path = line.slice(space + 1);
        if (space <= 0 || !(size >= 0) || path.charAt(0) == "/" ||
            path.split("/").indexOf("..") >= 0) {
            console.warn("Vardelune: a damaged line in the list of files fetched on demand: " +
                         line);
            return;
        }
        var slash = path.lastIndexOf("/");
        var folder = rootPath + (slash >= 0 ? "/" + path.slice(0, slash) : "");
        var name = path.slice(slash + 1);
        FS.createPath("/", folder.slice(1), true, true);
        var node = FS.createFile(folder, name, {}, true, false);
        var bytes = null;
        var url = urlBase + path.split("/").map(encodeURIComponent).join("/");
        Object.defineProperties(node, {
            contents: {
                configurable: true,
                get: function () {
                    if (!bytes)
                        bytes = fetchBytes(url);
                    return bytes;
                },
                set: function (value) {
        if (value)
            bytes = value;
                }
            },
            usedBytes: {
configurable:
    true, get : function() {
        return bytes ? bytes.length : size;
    }
    , set : function() {}
            }
});
++count;
});
return count;
});

}  // namespace

int mountLazyFiles(const std::string& index, const std::string& root, const std::string& urlBase) {
    return vd_mount_lazy_files(index.c_str(), root.c_str(), urlBase.c_str());
}

}  // namespace engine::web
