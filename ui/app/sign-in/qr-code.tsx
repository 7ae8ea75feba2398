import { useEffect, useState } from 'react';
import QRCode from 'qrcode';

/** The setup address drawn as a QR code image. */
export function QrCode({
  text,
  size,
  margin,
  title,
}: {
  text: string;
  size: number;
  margin: number;
  title: string;
}) {
  const [src, setSrc] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    QRCode.toDataURL(text, { width: size, margin, errorCorrectionLevel: 'M' }).then(
      (url) => live && setSrc(url),
      () => live && setSrc(null),
    );
    return () => {
      live = false;
    };
  }, [text, size, margin]);
  return src ? (
    <img className="qr-code" src={src} width={size} height={size} alt={title} title={title} />
  ) : (
    <div
      className="qr-code qr-placeholder"
      style={{ width: size, height: size }}
      aria-hidden="true"
    />
  );
}
