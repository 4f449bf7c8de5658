// Runs inside lifespan.js before main(): the data folder on the browser's
// persistent storage, and the environment the desktop program reads.
//
// Progress: the data folder (/persist/lifespan, the settings store) is an
// IndexedDB-backed folder. It is read in full before main() runs, and written
// back at the end of each frame in which the store committed
// (engine/prefs/keep_data_folder_web.cpp calls Module.lifespanPersist), and
// when the page is hidden or closed.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // SDL's emscripten video driver draws on Module.canvas; the program checks
  // for a display through these.
  ENV.SDL_VIDEODRIVER = 'emscripten';
  ENV.XDG_DATA_HOME = '/persist';
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  // Ask the browser not to evict the site's storage under pressure (it may say no).
  if (typeof navigator !== 'undefined' && navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().catch(function () {});
  }
  addRunDependency('lifespan-storage');
  FS.syncfs(true, function (err) {
    if (err) console.warn('lifespan: the stored progress could not be read (' + err + '); starting afresh');
    Module.lifespanStorageLoaded = !err;
    removeRunDependency('lifespan-storage');
  });
});

(function () {
  var busy = false;
  var again = false;
  var stamp = 0;
  Module.lifespanPersistCount = 0;
  Module.lifespanPersistBusy = function () { return busy || again; };

  // IndexedDB keeps a file only when its time differs from the stored one; two
  // commits within one millisecond would look like one. Every file gets a
  // fresh, increasing time before each write-back (the folder is a few KiB).
  function restamp(path) {
    var names;
    try { names = FS.readdir(path); } catch (e) { return; }
    names.forEach(function (n) {
      if (n === '.' || n === '..') return;
      var p = path + '/' + n;
      var st = FS.stat(p);
      if (FS.isDir(st.mode)) restamp(p);
      else FS.utime(p, stamp, stamp);
    });
  }

  Module.lifespanPersist = function () {
    if (busy) { again = true; return; }
    busy = true;
    stamp = Math.max(Date.now(), stamp + 1);
    restamp('/persist');
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('lifespan: the progress could not be written to the browser storage (' + err + ')');
      else Module.lifespanPersistCount++;
      if (again) { again = false; Module.lifespanPersist(); }
    });
  };

  // A last write-back when the tab goes away (the browser may not wait for it).
  if (typeof window !== 'undefined') {
    window.addEventListener('pagehide', function () { if (Module.calledRun) Module.lifespanPersist(); });
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden' && Module.calledRun) Module.lifespanPersist();
    });
  }
})();
