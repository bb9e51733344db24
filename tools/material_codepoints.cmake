# Writes "name codepoint" lines for the Material Icons font from the CSS shipped with Debian's
# fonts-material-design-icons-iconfont (Apache-2.0). Usage: cmake -DCSS=... -DOUT=... -P this file
file(READ ${CSS} css)
string(REGEX MATCHALL "\\.material-icons\\.[A-Za-z0-9_]+:before {[ \n\t]*content: \"\\\\[0-9a-fA-F]+\"" rules "${css}")
set(out "")
foreach(r ${rules})
  string(REGEX REPLACE "^\\.material-icons\\.([A-Za-z0-9_]+):before.*\"\\\\([0-9a-fA-F]+)\"$" "\\1 \\2" line "${r}")
  # Class names cannot start with a digit, so the CSS prefixes those with "_".
  string(REGEX REPLACE "^_([0-9])" "\\1" line "${line}")
  string(APPEND out "${line}\n")
endforeach()
file(WRITE ${OUT} "${out}")
