/*
 * Turns an article's pages on Up and Down, redrawing the backdrop under each page so that the old
 * words do not remain, and puts the menu picture back on Esc.
 */
#include "articles/reader.h"

#include "assets/assets.h"
#include "platform/command.h"
#include "platform/keyboard.h"
#include "platform/music.h"
#include "screens/font_renderer.h"
#include "screens/graphics.h"

namespace articles {

void DrawPage(const Article& article, int page) {
  // Pages count from 1, so page 1 is pages[0]; the caller keeps the number within 1 to pageCount.
  const ArticlePage& p = article.pages[page - 1];
  for (int i = 0; i < p.lineCount; ++i)
    screens::DrawString(p.lines[i].x, p.lines[i].y, p.lines[i].text);
}

void CopySavedGame() {
  if (platform::RunChild("C:\\command.com", "/c copy Zephr2.dat SQ5SAV.ZIP") != 0)
    platform::MusicStop();
}

void ReadArticle(const Article& article) {
  int page = 1;
  screens::ShowArticleBackdrop();
  DrawPage(article, page);
  bool leave = false;
  while (!leave) {
    if (!platform::KeyWaiting()) continue;
    int key = platform::GetKey();
    // An extended key comes as 0 and then a second code: 72 becomes 328, out of the range of plain
    // characters.
    if (key == 0 && platform::KeyWaiting()) key = 256 + platform::GetKey();
    switch (key) {
      case platform::kKeyEsc:
        leave = true;
        break;
      case platform::kKeyUp:
        if (page > 1) --page;
        screens::RedrawArticleBackdrop();
        DrawPage(article, page);
        break;
      case platform::kKeyDown:
        if (page < article.pageCount) ++page;
        screens::RedrawArticleBackdrop();
        DrawPage(article, page);
        // Runs on each Down that ends on the last page, also when that page was already showing.
        if (article.copiesSavedGame && page == article.pageCount) CopySavedGame();
        break;
      default:
        break;
    }
  }
  screens::EnterGraphicsScreen();
  screens::ShowPicture(assets::kMenuPicture);
}

}  // namespace articles
