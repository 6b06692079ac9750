-- Demo plant: who may work where. The demo operator OPERADOR and the user loading the demo
-- may work for both companies and run the three lines.
INSERT INTO zenta.usuario_empresa (usuario, codigo_empresa)
SELECT u.usuario, e.codigo_empresa
  FROM (SELECT 'OPERADOR' AS usuario UNION SELECT current_db_user()) u
 CROSS JOIN zenta_fis.empresa e
 WHERE e.codigo_empresa IN (1, 2)
ON CONFLICT DO NOTHING;

INSERT INTO zenta_pcp.usuario_linha_producao (usuario, id_linha_producao)
SELECT u.usuario, l.id_linha_producao
  FROM (SELECT 'OPERADOR' AS usuario UNION SELECT current_db_user()) u
 CROSS JOIN zenta_pcp.linha_producao l
 WHERE l.id_linha_producao IN (1, 2, 3)
ON CONFLICT DO NOTHING;
