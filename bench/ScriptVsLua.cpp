// Runs the same loop in the report script interpreter and in Lua 5.4 and
// prints both times and their ratio (goal: the script at most 4 times Lua's
// time; the program fails when it misses the goal). The loop: one million iterations of integer arithmetic, a string
// append every 100th step and a call of a registered host function.
// Each side runs several times; the best time counts.

#include "platform/script/FunctionList.h"
#include "platform/script/Interpreter.h"

#include <chrono>
#include <cstdio>
#include <lua.hpp>

namespace {

constexpr int kRounds = 5;
constexpr double kGoal = 4.0;

const char* kScript = R"(
function Run(N: Integer): Integer;
var
  i, s: Integer;
  t: String;
begin
  s := 0;
  t := '';
  for i := 1 to N do
  begin
    s := (s + i * 7) mod 1000003;
    if i mod 100 = 0 then
      t := t + 'x';
    s := Bump(s);
  end;
  Result := s + Length(t);
end;

begin
end.
)";

const char* kLua = R"(
function run(n)
  local s = 0
  local t = ""
  for i = 1, n do
    s = (s + i * 7) % 1000003
    if i % 100 == 0 then
      t = t .. "x"
    end
    s = bump(s)
  end
  return s + #t
end
)";

int luaBump(lua_State* L)
{
    lua_pushinteger(L, luaL_checkinteger(L, 1) + 1);
    return 1;
}

template <class F> double bestMillis(F run)
{
    double best = 1e300;
    for (int i = 0; i < kRounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

}  // namespace

int main()
{
    const long long n = 1000000;

    ps::Interpreter script;
    script.addFunction("function Bump(X: Integer): Integer",
                       [](const QString&, ps::Args a) { return ps::Value(a[0].toInt() + 1); });
    script.compile(QString::fromLatin1(kScript));
    long long scriptResult = 0;
    double scriptMs = bestMillis([&] { scriptResult = script.call("Run", {ps::Value(n)}).toInt(); });

    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_register(L, "bump", luaBump);
    if (luaL_dostring(L, kLua) != LUA_OK) {
        std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
        return 1;
    }
    long long luaResult = 0;
    double luaMs = bestMillis([&] {
        lua_getglobal(L, "run");
        lua_pushinteger(L, n);
        lua_call(L, 1, 1);
        luaResult = lua_tointeger(L, -1);
        lua_pop(L, 1);
    });
    lua_close(L);

    if (scriptResult != luaResult) {
        std::fprintf(stderr, "results differ: script %lld, lua %lld\n", scriptResult, luaResult);
        return 1;
    }
    const double ratio = scriptMs / luaMs;
    std::printf("script loop (1e6 iterations): %.1f ms\n", scriptMs);
    std::printf("lua 5.4 loop (1e6 iterations): %.1f ms\n", luaMs);
    std::printf("ratio script/lua: %.2f (goal <= %.1f): %s\n", ratio, kGoal, ratio <= kGoal ? "met" : "NOT met");
    return ratio <= kGoal ? 0 : 1;
}
