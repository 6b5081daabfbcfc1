# Writes the service worker: the names of the files it keeps in place of @SITE_FILES@, and in place of
# @SITE_DIGEST@ a digest of those files and of their compressed copies, so that any change to any file of
# the site makes a new service worker:
# cmake -DIN=sw.js -DOUT=site/sw.js -DSITE=site -DKEPT=a.js,b.wasm -DCOMPRESSED=a.js,b.wasm -P stamp.cmake
# (COMPRESSED names the files with a .br and a .gz copy beside them.)
string(REPLACE "," ";" Kept "${KEPT}")
string(REPLACE "," ";" Compressed "${COMPRESSED}")
set(Names ${Kept})
foreach(Name ${Compressed})
  list(APPEND Names ${Name}.br ${Name}.gz)
endforeach()
list(SORT Names)
set(All "")
foreach(Name ${Names})
  if(NOT EXISTS ${SITE}/${Name})
    message(FATAL_ERROR "${SITE}/${Name} is missing: the service worker would keep a file the site lacks")
  endif()
  file(SHA256 ${SITE}/${Name} Digest)
  string(APPEND All "${Name}:${Digest}\n")
endforeach()
string(SHA256 Digest "${All}")
string(SUBSTRING ${Digest} 0 16 Digest)

# The page's address itself first, as the browser asks for it.
list(SORT Kept)
set(Files "'./'")
foreach(Name ${Kept})
  string(APPEND Files ", '${Name}'")
endforeach()

file(READ ${IN} Text)
string(REPLACE "@SITE_DIGEST@" "${Digest}" Text "${Text}")
string(REPLACE "@SITE_FILES@" "${Files}" Text "${Text}")
file(WRITE ${OUT}.new "${Text}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.new ${OUT})
file(REMOVE ${OUT}.new)
