# Writes the hostile content files too large for the fuzzer's inputs into DIR:
# a chain of 60,000 nested symbols (the reader once overflowed its stack on
# it) and one clip of 20,000 boxes (one object past the bound). Run with
# cmake -DDIR=... -P large_content.cmake. Written in chunks: appending to one
# long CMake string is quadratic.
function(write_repeated file head count body tail)
  file(WRITE ${file} "${head}")
  set(chunk "")
  foreach(k RANGE 1 ${count})
    math(EXPR next "${k} + 1")
    string(CONFIGURE "${body}" item @ONLY)
    string(APPEND chunk "${item}")
    math(EXPR r "${k} % 500")
    if(r EQUAL 0)
      file(APPEND ${file} "${chunk}")
      set(chunk "")
    endif()
  endforeach()
  file(APPEND ${file} "${chunk}${tail}")
endfunction()

write_repeated(${DIR}/chain_60000.xml
  "<content root=\"Page\"><symbol class=\"Page\"><place name=\"c\" class=\"S1\"/></symbol>" 59999
  "<symbol class=\"S@k@\"><place name=\"c\" class=\"S@next@\"/></symbol>"
  "<symbol class=\"S60000\"/></content>\n")
write_repeated(${DIR}/boxes_20000.xml "<content root=\"Page\"><symbol class=\"Page\">" 20000
  "<place kind=\"box\"/>" "</symbol></content>\n")
