// Under node the program's getenv does not see the process environment: hand it the
// ZEPHYR_* settings, which are what the magazine and its tools read. (A program that never
// calls getenv has no ENV.)
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (typeof ENV === 'undefined') return;
  for (const name of Object.keys(process.env)) {
    if (name.startsWith('ZEPHYR_')) ENV[name] = process.env[name];
  }
});
