// Linked into the magazine's module: before main, the page's settings become the program's
// environment, and the disk the page fetched becomes the program's folder. (Plain old
// JavaScript: Emscripten's optimiser reads this file.)
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var page = Module['page'];
  var env = page.environment();
  Object.keys(env).forEach(function (name) {
    ENV[name] = env[name];
  });
  addRunDependency('zephyr-disk');
  page.fillDisk(FS).then(function () {
    removeRunDependency('zephyr-disk');
  }, function (error) {
    page.failed(error);
  });
});
