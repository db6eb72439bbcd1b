#pragma once
#include "articles/catalogue.h"

namespace articles {

// Shows an article page by page (Up, Down) until Esc; returns to the menu's screen.
void ReadArticle(const Article& article);
void DrawPage(const Article& article, int page);
// The game review's last page: the saved game copied out by the command interpreter.
void CopySavedGame();

}  // namespace articles
