// Runs before the game starts: the save folder is mounted on the browser's IndexedDB and read back, and
// the game waits until that is done.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('quillomo-save');
  FS.syncfs(true, function(err) {
    if (err) console.warn('quillomo: reading the saves failed', err);
    removeRunDependency('quillomo-save');
  });
});
