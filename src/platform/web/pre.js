// Runs before the game starts: the save folder is mounted on the browser's IndexedDB and read back, and
// the game waits until that is done. Without IndexedDB (or with storage refused) the folder lives in
// memory: the game plays, and the page says once that progress will not be kept.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/save');
  var lost = function(why) {
    if (Module['quillomoStorageLost']) return;
    Module['quillomoStorageLost'] = String(why);
    console.warn('quillomo: progress is not kept (' + why + ')');
    if (Module['storageLost']) Module['storageLost'](String(why));
  };
  Module['quillomoLost'] = lost;
  var idb = null;
  try {
    idb = window.indexedDB || null;
  } catch (e) {
    idb = null;
  }
  if (!idb) {
    lost('no IndexedDB');
    return;
  }
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('quillomo-save');
  var waiting = true;
  var done = function(err) {
    if (!waiting) return;
    waiting = false;
    if (err) lost(err && err.message ? err.message : err);
    removeRunDependency('quillomo-save');
  };
  // A browser that neither opens the database nor refuses it must not hold the game back.
  setTimeout(function() { done('IndexedDB did not answer'); }, 8000);
  try {
    FS.syncfs(true, done);
  } catch (e) {
    done(e);
  }
});

// Copies one file of the save folder, or its removal, to IndexedDB. One copy runs at a time; files
// written meanwhile follow in one more. Nothing else in the database is touched, so a file this tab
// did not write or delete stays as it is. Module.quillomoSaved counts finished copies (the browser
// test waits on it); Module.quillomoSync.running is true while one runs.
Module['quillomoSync'] = {running: false, pending: {}};
Module['quillomoSaved'] = 0;
Module['quillomoStore'] = function(path, removed) {
  var sync = Module['quillomoSync'];
  if (Module['quillomoStorageLost'] || Module['quillomoStopped']) return;
  sync.pending[path] = removed;
  if (!sync.running) quillomoCopy();
};

function quillomoCopy() {
  var sync = Module['quillomoSync'];
  var batch = sync.pending;
  var paths = Object.keys(batch);
  if (!paths.length) return;
  sync.pending = {};
  sync.running = true;
  var ended = false;
  var finish = function(err) {
    if (ended) return;
    ended = true;
    sync.running = false;
    if (err) {
      console.warn('quillomo: saving to the browser failed', err);
      Module['quillomoLost'](err && err.message ? err.message : err);
    } else {
      Module['quillomoSaved']++;
    }
    quillomoCopy();
  };
  IDBFS.getDB('/save', function(err, db) {
    if (err) return finish(err);
    var tx;
    try {
      tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    } catch (e) {
      return finish(e);
    }
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    var failed = null;
    var note = function(e) {
      if (e && !failed) failed = e;
    };
    tx.oncomplete = function() { finish(failed); };
    tx.onabort = function() { finish(failed || tx.error || 'the copy was abandoned'); };
    paths.forEach(function(path) {
      if (batch[path]) {
        IDBFS.removeRemoteEntry(store, path, note);
        return;
      }
      // A file removed again before its copy ran has nothing to store; its removal is copied instead.
      IDBFS.loadLocalEntry(path, function(e, entry) {
        if (e)
          IDBFS.removeRemoteEntry(store, path, note);
        else
          IDBFS.storeRemoteEntry(store, path, entry, note);
      });
    });
  });
}
