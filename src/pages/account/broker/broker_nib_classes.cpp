#include "pages/account/broker/broker_nib_classes.h"

#include "pages/account/broker/content_category.h"
#include "pages/account/broker/content_list.h"
#include "pages/account/broker/product_body.h"
#include "pages/account/broker/video_and_product.h"
#include "pages/account/broker/video_paly.h"
#include "pages/web/web_nib_classes.h"
#include "ui/frame_work.h"

void VZRegisterBrokerNibClasses() {
  VZRegisterWebNibClasses();
  VZRegisterNibClass<VideoAndProduct>("VideoAndProduct");
  VZRegisterNibClass<ProductCategoryKZ>("ProductCategoryKZ");
  VZRegisterNibClass<VideoCategoryKZ>("VideoCategoryKZ");
  VZRegisterNibClass<ProductList>("ProductList");
  VZRegisterNibClass<VideoList>("VideoList");
  VZRegisterNibClass<ProductBody>("ProductBody");
  VZRegisterNibClass<VideoPaly>("VideoPaly");
  VZNibClassRegistry::Register(QStringLiteral("ProductListTableCell"), VZNibMakerOf<ProductListTableCell>());
  VZNibClassRegistry::Register(QStringLiteral("VideoListTableCell"), VZNibMakerOf<VideoListTableCell>());
}
