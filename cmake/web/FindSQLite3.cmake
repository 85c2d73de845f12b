# The browser build defines SQLite3's targets itself (cmake/web.cmake).
set(SQLite3_FOUND TRUE)
