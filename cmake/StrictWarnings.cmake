# The warnings the game's own code is held to beyond -Wall -Wextra: a name that hides another, a value
# silently narrowed or changed in kind, a C cast that could do any of several conversions, and a class
# with virtual functions that cannot be destroyed through its base. Tests, benchmarks and tools are not
# held to them.
# Clang's -Wconversion also reports every signed value turned unsigned, which g++ keeps out of it for C++;
# the game indexes its arrays with int throughout, so both compilers hold the code to g++'s rule.
function(strict_warnings target)
  target_compile_options(${target} PRIVATE -Wshadow -Wconversion -Wold-style-cast -Wnon-virtual-dtor
                         $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion>)
endfunction()
