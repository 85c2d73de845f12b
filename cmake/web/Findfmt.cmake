# The browser build defines fmt's targets itself (cmake/web.cmake).
set(fmt_FOUND TRUE)
