# The browser build defines CLI11's targets itself (cmake/web.cmake).
set(CLI11_FOUND TRUE)
