/*
 * Passes a request to show an image document on to frmDocumentImage unchanged.
 */
#include "shell/frmMain.h"

#include "workorder/frmDocumentImage.h"

void frmMain::LoadImageDoc(const QString& sKey, const QString& sImage, const QString& sLinkCode)
{
    frmDocumentImage::LoadImageDoc(sKey, sImage, sLinkCode);
}
