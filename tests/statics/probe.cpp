// What the statics check must find: one of each kind of mutable static storage.
namespace probe {

int counter = 0;  // namespace scope
struct Holder {
  static int shared;  // class static
};
int Holder::shared = 1;
thread_local int perThread = 2;

int Next() {
  static int calls = 0;  // function-local
  return ++calls + counter + Holder::shared + perThread;
}

}  // namespace probe
